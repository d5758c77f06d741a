#include "install/interrupted_build.h"

#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/kept_build/build_step.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::install {

void finish_interrupted_build(const jobs::JobContext& context) {
    const workspace::Workspace& ws = *context.services->workspace;
    const std::string& repo = context.project.repo;
    // A repository text that is no plain folder name has no build folder.
    if (!workspace::is_safe_repo_key(repo)) return;
    auto finished = kept_build::finish_interrupted_build(kept_build::kept_place(ws, repo), ws.target_dir(repo));
    if (finished && !*finished) return;
    const std::string line =
        finished ? **finished : "Could not set right the last build, which was cut short: " + finished.error();
    // A broken record keeps no more lines; the job's end reports the fault.
    (void)jobs::append_job_line_and_signal(*context.job, context.changed, line);
}

}  // namespace kelvoranth::install
