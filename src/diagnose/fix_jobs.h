#pragma once
// diagnose/fix_jobs.h: the bodies of the two repair jobs: "Fix and verify"
// (a missing program rebuilt first, then every known problem checked and
// fixed, heavy fixes included) and the clearing of a project's shader
// cache. Job thread.

#include "diagnose/fix_and_verify.h"
#include "launcher/jobs/job_run.h"

namespace kelvoranth::diagnose {

[[nodiscard]] jobs::Outcome fix_and_verify_body(jobs::JobContext& context, const PlayFacts& facts);
[[nodiscard]] jobs::Outcome clear_shader_cache_body(jobs::JobContext& context);

}  // namespace kelvoranth::diagnose
