#pragma once
// launcher/jobs/job_steps.h: how a job body reports while it runs. Job thread.

#include <expected>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

// Stage = text, log gains "== " + text, the signal is raised under the lock.
[[nodiscard]] std::expected<void, InternalError> set_job_step(Guarded<Job>& job, const ChangeSignal& changed,
                                                              std::string_view text);
// One log line, no raise (it reaches the page with the next raise).
[[nodiscard]] std::expected<void, InternalError> append_job_line(Guarded<Job>& job, std::string_view line);
// One log line, then a raise after the lock is released.
[[nodiscard]] std::expected<void, InternalError> append_job_line_and_signal(Guarded<Job>& job,
                                                                            const ChangeSignal& changed,
                                                                            std::string_view line);

}  // namespace kelvoranth::jobs
