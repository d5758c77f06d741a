#pragma once
// platform/captured_run.h: runs a program quietly, its two outputs kept
// whole in memory rather than logged: for tool probes and the short git and
// cargo questions whose answer is read, not shown. Caller's thread; blocks
// until the program has ended (and every program that kept its outputs open
// has let go of them), or until the time limit passes.

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/command.h"

namespace kelvoranth::platform {

struct CapturedRun {
    ChildExit exit;
    std::string output;  // standard output, bytes as written
    std::string error;   // standard error, bytes as written
    [[nodiscard]] bool succeeded() const noexcept { return exit.code == 0; }
};

// Where the outputs go; both are captured unless the caller drops them.
struct CaptureChoice {
    bool output = true;
    bool error = true;
    // When set, a program still running after this long is killed with its
    // whole process group, and the run fails with `timed_out_text`.
    std::optional<std::chrono::nanoseconds> time_limit{};
    // When set, a program whose two outputs together pass this many bytes is
    // killed the same way, and the run fails with `too_much_output_text`:
    // the caller keeps no more than it means to read.
    std::optional<std::size_t> most_bytes{};
    // When set, a read of less than a page is followed by this pause before
    // the next: a program that writes line by line (a game that plays where
    // it was asked for its help) then fills the pipe without waking the
    // reader at every line.
    std::optional<std::chrono::nanoseconds> gather_pause{};
};

// Fails with `start_child`'s sentence ("could not start {program}:
// {reason}"), with `timed_out_text(limit)`, or with the system's words when
// the wait fails.
[[nodiscard]] std::expected<CapturedRun, std::string> run_captured(const Command& command, CaptureChoice choice = {});

// "it did not finish within 10 s".
[[nodiscard]] std::string timed_out_text(std::chrono::nanoseconds limit);
// "it printed more than 1048576 bytes".
[[nodiscard]] std::string too_much_output_text(std::size_t most_bytes);

// The reason part of a `start_child` failure sentence for `command` (the
// system's words after "could not start {program}: "); the whole sentence
// when it is not one.
[[nodiscard]] std::string_view start_failure_reason(const Command& command, std::string_view sentence) noexcept;

}  // namespace kelvoranth::platform
