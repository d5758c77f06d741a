#pragma once
// install/install_job.h: the body of the install and update jobs. It brings
// a project's files onto the disk (a new clone, or the existing clone brought
// up to the newest commit with the player's own edits saved first), decides
// whether the launcher can build them, builds them with cargo, keeps the
// replaced build aside during an update and puts it back when the new one
// fails, and records what was built. While it builds, a note in the build
// folder lets the next job finish or undo a build that a kill cut short
// (launcher/kept_build/build_step.h). Job thread; never takes the
// launcher's state lock, and the job's own only to log.

#include "launcher/jobs/job_run.h"

namespace kelvoranth::install {

// Success, or the one sentence the job ends with. `context.update` tells an
// Update from an Install.
[[nodiscard]] jobs::Outcome install_job(jobs::JobContext& context);

}  // namespace kelvoranth::install
