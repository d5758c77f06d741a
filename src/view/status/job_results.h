#pragma once
// view/status/job_results.h: moving what finished jobs left in their
// result slots into the launcher state. Caller holds the state lock; each job
// record is locked only while its slots are emptied, one job at a time.

#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::status {

// Empties the job's result slots, then applies them in a fixed order: the
// gone repository, the found game folder, the added project, the removed
// project. A broken record gives nothing.
void take_job_results(state::LauncherState& state, Guarded<jobs::Job>& job);

// Every active build in key order, then the main job.
void apply_finished_job_results(state::LauncherState& state);

}  // namespace kelvoranth::status
