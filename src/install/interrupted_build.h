#pragma once
// install/interrupted_build.h: the first step of every job that builds,
// restores or starts a project: a build of it that a kill or a power cut cut
// short is finished or undone (launcher/kept_build/build_step.h), and the
// job's log says so in one line. Job thread; the job's lock only to log.

#include "launcher/jobs/job_run.h"

namespace kelvoranth::install {

void finish_interrupted_build(const jobs::JobContext& context);

}  // namespace kelvoranth::install
