#pragma once
// install/restore_job.h: the Restore job body. It swaps the current build's
// program (and its "D3D12" folder) with the one an update kept aside, all
// moves or none, then swaps their commit records, so a second Restore swaps
// them back. With save protection on, the active save is checkpointed
// first. Job thread; no lock beyond the job's own, briefly.

#include "launcher/jobs/job_run.h"

namespace kelvoranth::install {

[[nodiscard]] jobs::Outcome restore_job(jobs::JobContext& context);

}  // namespace kelvoranth::install
