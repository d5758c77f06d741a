#pragma once
// A real child program for the process tests: its standard input and output
// are pipes to the test, its standard error the null device.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process.h"
#include "platform/handles.h"

namespace kelvoranth::platform::fixtures {

struct PipedChild {
    pid_t pid = -1;
    UniqueFd input;   // the write end of the child's standard input
    UniqueFd output;  // the read end of the child's standard output

    // Waits for the child; its exit status as waitpid gives it, -1 on failure.
    int wait() {
        int status = 0;
        if (pid <= 0) return -1;
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return -1;
        pid = -1;
        return status;
    }
    // The input ends first: a child still reading it would never end.
    ~PipedChild() {
        input.reset();
        (void)wait();
    }
    PipedChild() = default;
    PipedChild(PipedChild&& other) noexcept
        : pid(std::exchange(other.pid, -1)), input(std::move(other.input)), output(std::move(other.output)) {}
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;
    PipedChild& operator=(PipedChild&&) = delete;
};

// Starts `argv` (looked up in PATH) through the launcher's own process
// start; pid stays -1 when it cannot start.
inline PipedChild spawn_piped(const std::vector<std::string>& argv) {
    PipedChild child;
    Command command;
    command.program = argv.front();
    command.args.assign(argv.begin() + 1, argv.end());
    command.input = ChildInput::pipe;
    auto started = start_child(command, ChildStreams{ChildStream::pipe, ChildStream::null_device});
    if (!started) return child;
    child.pid = started->pid;
    child.input = std::move(started->input);
    child.output = std::move(started->output);
    return child;
}

// Everything the child writes until it (and whoever shares its output) ends.
inline std::string read_to_end(const UniqueFd& output) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(output.get(), buffer, sizeof buffer);
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            return bytes;
    }
}

}  // namespace kelvoranth::platform::fixtures
