#pragma once
// diagnose/fix_engine.h: the one-step fixes that problem records name. The
// engine looks the record's fix name up in its fixed table (exact names,
// no aliases), frames the fix with its own log lines, runs it on the
// calling job's thread and answers with the fix's sentence. It takes the
// job record's lock once per log line, never while a fix runs, and never
// the launcher state's lock.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "diagnose/log_problem.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::diagnose {

// Success: the fix's sentence, none for a problem that names no fix (it is
// only logged as a warning). Failure: the problem's title, a blank and why
// the fix failed; the log already has its "Could not fix: " line.
using FixOutcome = std::expected<std::optional<std::string>, std::string>;

// `context` gives the job record and its signal, the project, the job's
// launch plan (some fixes change it for the rest of the job) and the job
// services; `program` is the project's installed program (may be empty).
[[nodiscard]] FixOutcome apply_fixes(jobs::JobContext& context, const std::filesystem::path& program,
                                     const LogProblem& problem);

// Every fix name the engine knows, in its table's order.
[[nodiscard]] std::span<const std::string_view> known_fix_names() noexcept;

}  // namespace kelvoranth::diagnose
