#pragma once
// launcher/jobs/job_steps.h: how a job body reports while it runs. Job thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

// Stage = text, log gains "== " + text, the signal is raised under the lock.
[[nodiscard]] std::expected<void, InternalError> set_job_step(Guarded<Job>& job, const ChangeSignal& changed,
                                                              std::string_view text);
// One log line, no raise (it reaches the page with the next raise).
[[nodiscard]] std::expected<void, InternalError> append_job_line(Guarded<Job>& job, std::string_view line);
// One log line, then a raise after the lock is released.
[[nodiscard]] std::expected<void, InternalError> append_job_line_and_signal(
    Guarded<Job>& job, const ChangeSignal& changed, std::string_view line);

// Where the log stands: every line it has had, counting those trimmed from
// its front, so a position stays meaningful while the log is trimmed. None
// when the record is broken.
[[nodiscard]] std::optional<std::uint64_t> log_position(Guarded<Job>& job);
// Copies of the lines logged since `position`, never more than the log still
// holds; none when the record is broken.
[[nodiscard]] std::vector<std::string> lines_since(Guarded<Job>& job, std::uint64_t position);

}  // namespace kelvoranth::jobs
