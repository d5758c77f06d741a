#pragma once
// platform/child_process.h: the one way the launcher starts a program, waits
// for its end and says how it ended. Any thread; every call blocks only as
// its comment says.
//
// A child gets no shell and a session of its own (so it leads its own
// process group and has no controlling terminal: no terminal prompt can stop
// it), the launcher's environment as the env seam reads it with the
// command's changes on top, standard input on the null device unless the
// command asks for a pipe, and no file descriptor of ours beyond its three
// standard streams.
//
// A child ends with the launcher unless it is started to outlive it: when
// the launcher ends, however it ends (a kill included), the child gets
// SIGTERM from the kernel, and every program of its process group gets
// SIGTERM and, a second later, SIGKILL from the group keeper (a small
// process of the launcher's that outlives it just for that). A child started
// to outlive it keeps writing its output after the launcher's end: an heir
// of its pipes reads them then.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/command.h"
#include "platform/handles.h"

namespace kelvoranth::platform {

// Where a child's standard output or standard error goes.
enum class ChildStream : unsigned char { pipe, null_device };

struct ChildStreams {
    ChildStream output = ChildStream::pipe;
    ChildStream error = ChildStream::pipe;
};

// Whether a child ends with the launcher. Only a game the player plays (and
// a project's own launcher) outlives it: closing the window, or a kill of
// it, must not end the play; the next play finds that game by its record.
enum class ChildLifetime : unsigned char { ends_with_launcher, outlives_launcher };

// A started child, not reaped: its ids stay its own until the starter
// reaps it (`HeldProcess::reap`, or `reap_child`). Each pipe end is ours to
// read or write, and empty when the command did not ask for that pipe.
struct StartedChild {
    pid_t pid = -1;
    UniqueFd input;   // write end of its standard input
    UniqueFd output;  // read end of its standard output
    UniqueFd error;   // read end of its standard error
};

// How a child ended: an exit code, or the signal that ended it.
struct ChildExit {
    std::optional<int> code;
    std::optional<int> signal;
    friend bool operator==(const ChildExit&, const ChildExit&) = default;
};

// Starts the command. A bare program name is looked up in the PATH the child
// gets; a name with a separator is used as it is. Fails with the sentence
// "could not start {program}: {reason}", the program in its debug form and
// the reason "program not found" or the system's message with "(os error N)".
[[nodiscard]] std::expected<StartedChild, std::string> start_child(
    const Command& command, ChildStreams streams = {}, ChildLifetime lifetime = ChildLifetime::ends_with_launcher);

// The environment the child of `command` gets, sorted by name.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> child_environment(const Command& command);

// Blocks until the child has ended and tells how, leaving it unreaped (a
// zombie) so that its process group id cannot be taken over while programs
// it left behind may still run. Fails with the system's message and "(os
// error N)".
[[nodiscard]] std::expected<ChildExit, std::string> wait_for_exit(pid_t pid);

// Collects an ended child that no HeldProcess holds (the group keeper is
// told to leave its group alone first). Blocks until it ends.
void reap_child(pid_t pid);

// "exit code: 3", or "signal: 11 (SIGSEGV)" ("signal: 40" for a signal
// without a name).
[[nodiscard]] std::string exit_status_text(const ChildExit& exit);

// The program between double quotes with backslashes, double quotes and
// control characters escaped, bytes that are no UTF-8 as \xNN: how a
// program is named in start and end sentences.
[[nodiscard]] std::string program_debug_text(const std::filesystem::path& program);

// The system's message for an error number and "(os error N)".
[[nodiscard]] std::string os_error_text(int error_number);
// The same for a system error code; any other code's own message.
[[nodiscard]] inline std::string error_code_text(const std::error_code& error) {
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        return os_error_text(error.value());
    return error.message();
}

}  // namespace kelvoranth::platform
