#pragma once
// platform/child_input.h: handing a started child its input text through the
// pipe on its standard input, on a thread of its own. Any thread starts the
// writer; the writer shares nothing (it owns the text and the pipe end).

#include <expected>
#include <string>

#include "platform/handles.h"

namespace kelvoranth::platform {

// The writer thread's body: writes all of `bytes` to `pipe`, then closes it,
// so the child sees the end of its input, and releases the text. Blocks
// while the child is slow to read. Reports nothing: when a write fails, or
// the child has closed its input, the rest is dropped and the child simply
// sees its input end early. Never raises SIGPIPE in the launcher.
void write_child_input(std::string bytes, UniqueFd pipe) noexcept;

// `write_child_input` on a detached helper thread; returns at once, nobody
// joins it. Fails only when no thread can be made (the pipe is then closed
// at once, so the child does not wait for input that never comes).
[[nodiscard]] std::expected<void, std::string> start_child_input_writer(std::string bytes, UniqueFd pipe);

}  // namespace kelvoranth::platform
