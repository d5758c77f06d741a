#pragma once
// play/fix_facts.h: what Fix and verify asks of the play side: the
// environment text a play would hand the game and whether the build's
// start takes the game's files. Job thread; may probe the build's help
// texts (cached per program).

#include "diagnose/fix_and_verify.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::play {

// The facts read through the job's services, which outlive the job.
[[nodiscard]] diagnose::PlayFacts fix_play_facts(const jobs::JobContext& context);

// The job body of "Fix and verify" with these facts.
[[nodiscard]] jobs::Outcome fix_and_verify_job_body(jobs::JobContext& context);

}  // namespace kelvoranth::play
