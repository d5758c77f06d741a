#pragma once
// launcher/jobs/job_clock.h: a job's own start, read once when it starts from
// the clock seam's wall clock, and the time it has run since, as every face
// shows it (the page counts on from the same start). Pure but for the clock;
// any thread.

#include <cstdint>
#include <string>

namespace kelvoranth::jobs {

// Milliseconds since 1970, now; 0 for a clock set before 1970.
[[nodiscard]] std::uint64_t job_clock_now_ms();

// "m:ss" from `started_ms` to `now_ms` (whole seconds, minutes without a
// bound); "0:00" when the start lies after now.
[[nodiscard]] std::string running_time_text(std::uint64_t started_ms, std::uint64_t now_ms);

}  // namespace kelvoranth::jobs
