#pragma once
// launcher/jobs/job_run.h: the body of every job thread and the end rules
// that every job passes through once. Job thread only; it never takes the
// state lock.

#include <expected>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

using Outcome = std::expected<void, std::string>;

// Sets right the project's build that a kill cut short (its log says so in
// one line), runs the kind's body (an exception ends it failed with a
// sentence), then the end rules. Owns the context.
void run_job(JobContext context);

// The end rules: stage text, failure mark and "ERROR: " line, the scrubbed
// log files, the follow-up checks, then `running` cleared and a raise.
void end_job(JobContext& context, const Outcome& outcome);

[[nodiscard]] std::string_view success_text(const JobContext& context);
[[nodiscard]] std::string_view failure_text(const JobContext& context);

// "<stamp>-<stage part>": the trimmed stage as a stem, 40 characters at
// most, "_" trimmed from both ends, ASCII lower case.
[[nodiscard]] std::string history_name(std::string_view stamp, std::string_view stage);

}  // namespace kelvoranth::jobs
