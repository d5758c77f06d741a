#pragma once
// diagnose/rebuild_program.h: bringing back an installed project whose
// program file has gone: the install job again, then proof that the
// program is where the install records say and, for a build from source,
// that it answers --version. Job thread; the install runs on it too.

#include "diagnose/fix_result.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::diagnose {

// The install job is the job services' own Install body.
[[nodiscard]] FixResult rebuild_missing_program(jobs::JobContext& context);

}  // namespace kelvoranth::diagnose
