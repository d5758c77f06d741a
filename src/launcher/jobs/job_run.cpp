#include "launcher/jobs/job_run.h"

#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/kept_build/build_step.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "net/url.h"

namespace kelvoranth::jobs {
namespace {

constexpr std::string_view internal_error_sentence = "The job stopped on an internal error.";
constexpr std::string_view internal_error_template = "The job stopped on an internal error: {}";

// Whatever runs for a project, an install or update of it that a kill or a
// power cut cut short is finished or undone first, so a play never starts
// half a build and an update never keeps one; the log says so in one line.
void set_right_cut_short_build(const JobContext& context) {
    if (!context.services || !context.services->workspace) return;
    const workspace::Workspace& ws = *context.services->workspace;
    const std::string& repo = context.project.repo;
    // A repository text that is no plain folder name has no build folder.
    if (!workspace::is_safe_repo_key(repo)) return;
    auto finished = kept_build::finish_interrupted_build(kept_build::kept_place(ws, repo), ws.target_dir(repo));
    if (finished && !*finished) return;
    const std::string line =
        finished ? **finished : "Could not set right the last build, which was cut short: " + finished.error();
    // A broken record keeps no more lines; the job's end reports the fault.
    (void)append_job_line_and_signal(*context.job, context.changed, line);
}

}  // namespace

void run_job(JobContext context) {
    Outcome outcome;
    const JobBody& body = context.services->bodies[static_cast<std::size_t>(context.kind.id)];
    try {
        set_right_cut_short_build(context);
        outcome = body ? body(context) : Outcome(std::unexpected(std::string(not_available_text)));
    } catch (const std::exception& error) {
        outcome = std::unexpected(fmt::format(internal_error_template, error.what()));
    } catch (...) {
        outcome = std::unexpected(std::string(internal_error_sentence));
    }
    try {
        end_job(context, outcome);
    } catch (...) {
        // Out of memory or a file-system library fault while writing logs:
        // the page must still see the job end.
        if (auto held = context.job->lock()) (*held)->running = false;
        context.changed.raise();
    }
}

privacy::Machine this_machine() {
    return privacy::this_machine([](std::string_view value) -> std::optional<privacy::ProxyParts> {
        auto url = net::parse_url(value);
        if (!url) return std::nullopt;
        privacy::ProxyParts parts{url->username(), url->password(), std::nullopt};
        if (url->host()) parts.host = url->host()->serialize();
        return parts;
    });
}

}  // namespace kelvoranth::jobs
