#pragma once
// play/own_launcher/own_launcher_job.h: the own-launcher job's body: the
// project's newest release looked at for a launcher of its own, which is
// downloaded when none is in place or the one in place came from an older
// release, and then the launcher opened and left running. Job thread; never
// takes the launcher-state lock.

#include "launcher/jobs/job.h"
#include "launcher/jobs/job_run.h"

namespace kelvoranth::play {

[[nodiscard]] jobs::Outcome own_launcher_job(jobs::JobContext& context);

}  // namespace kelvoranth::play
