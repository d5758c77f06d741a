/*
 * Turns the platform clock's time into whole milliseconds and a pair of such stamps into m:ss
 * text; both give zero where an unsigned result would wrap.
 */
#include "launcher/jobs/job_clock.h"

#include <fmt/format.h>

#include <chrono>

#include "platform/clock.h"

namespace kelvoranth::jobs {

std::uint64_t job_clock_now_ms() {
    const auto since = platform::clock().system_now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::string running_time_text(std::uint64_t started_ms, std::uint64_t now_ms) {
    // Stamps 1000 and 66999 give 65 whole seconds, shown as 1:05.
    const std::uint64_t seconds = now_ms > started_ms ? (now_ms - started_ms) / 1000 : 0;
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

}  // namespace kelvoranth::jobs
