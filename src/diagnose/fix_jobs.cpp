/*
 * Wraps the shared repair code as two jobs, which first announce their step and stop if that
 * fails. One makes sure a program exists before it runs the full check; the other sends a single
 * made-up problem through the fix engine.
 */
#include "diagnose/fix_jobs.h"

#include "diagnose/fix_engine.h"
#include "diagnose/rebuild_program.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/links/installed_program.h"

namespace kelvoranth::diagnose {
namespace {

// Reduces the step's error to its message, the plain text that an outcome carries.
jobs::Outcome step(jobs::JobContext& context, std::string_view text) {
    if (auto stepped = jobs::set_job_step(*context.job, context.changed, text); !stepped)
        return std::unexpected(std::move(stepped.error().message));
    return {};
}

}  // namespace

jobs::Outcome fix_and_verify_body(jobs::JobContext& context, const PlayFacts& facts) {
    if (auto stepped = step(context, "Checking every known problem"); !stepped) return stepped;
    // Only tests for presence. The job below looks the program up again, so it also finds one that
    // was just rebuilt.
    if (!links::installed_program(context.project, *context.services->workspace)) {
        FixResult rebuilt = rebuild_missing_program(context);
        if (!rebuilt) return std::unexpected(std::move(rebuilt.error()));
        (void)jobs::append_job_line(*context.job, "Fixed and checked: " + *rebuilt);
    }
    return fix_and_verify_job(context, facts, true);
}

jobs::Outcome clear_shader_cache_body(jobs::JobContext& context) {
    if (auto stepped = step(context, "Clearing the shader cache"); !stepped) return stepped;
    auto program = links::installed_program(context.project, *context.services->workspace);
    // Filling in a problem by hand gives this request the same log lines and failure text as a
    // diagnosed one.
    LogProblem problem;
    problem.title = "The player asked to clear the shader cache.";
    problem.advice =
        "Deletes what is inside the project's cache folder and checks that it is empty; the next Play fills it again.";
    problem.fix = fix::clear_shader_cache;
    // A missing program is no obstacle, since this fix works from the project's name and the
    // workspace; an empty path is passed instead.
    FixOutcome cleared = apply_fixes(context, program ? *program : std::filesystem::path(), problem);
    if (!cleared) return std::unexpected(std::move(cleared.error()));
    return {};
}

}  // namespace kelvoranth::diagnose
