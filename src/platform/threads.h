#pragma once
// platform/threads.h: the launcher's detached helper threads. Any thread.
//
// Every helper thread gets the same modest stack, so a burst of jobs and
// probes does not reserve the system default (often 8 MiB) each.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace kelvoranth::platform {

inline constexpr std::size_t helper_stack_bytes = std::size_t{2} * 1024 * 1024;

// Starts `body` on a detached, unnamed thread. The body must not throw (the
// thread catches nothing). Fails with the system's words when no thread can
// be made; `body` is then destroyed unrun.
[[nodiscard]] std::expected<void, std::string> start_detached(std::function<void()> body);

}  // namespace kelvoranth::platform
