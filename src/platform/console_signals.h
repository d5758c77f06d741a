#pragma once
// platform/console_signals.h: how the headless face meets the signals of the
// console it runs in. Set up on the main thread of a headless run, before its
// first job starts; the mark may be read from any thread.

#include <optional>

namespace kelvoranth::platform {

// A write to a reader that went away (`cli install x | head -1`) fails with
// EPIPE instead of ending the process mid-job. Children still start with the
// default action: the process start resets every signal.
void ignore_broken_pipes();

// From now on an interrupt (Ctrl+C), a termination request or the loss of
// the terminal (SIGHUP) only raises a mark, so the work that runs can be
// stopped in order instead of being left behind in its own process group.
void hold_stop_requests();

// Whether a stop was asked since the last call; clears the mark.
[[nodiscard]] bool take_stop_request();

// The first signal that asked for a stop since `hold_stop_requests`, for the
// exit code a shell expects of a program it ended (128 + the signal); none
// while no stop was asked. Not cleared by `take_stop_request`.
[[nodiscard]] std::optional<int> first_stop_signal();

}  // namespace kelvoranth::platform
