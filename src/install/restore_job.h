#pragma once
// install/restore_job.h: the Restore job body. It swaps the current build's
// program (and its "D3D12" folder) with the one an update kept aside, all
// moves or none, then swaps their commit records, so a second Restore swaps
// them back. A build of the project that a kill cut short is set right
// first (install/interrupted_build.h); then, with save protection on, the
// active save is checkpointed. Job thread; no lock beyond the job's own, briefly.

#include "launcher/jobs/job_run.h"

namespace kelvoranth::install {

[[nodiscard]] jobs::Outcome restore_job(jobs::JobContext& context);

}  // namespace kelvoranth::install
