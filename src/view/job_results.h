#pragma once
// view/job_results.h: the fold of finished jobs' results into the
// launcher state, as the view runs it: the status module's fold, then the
// launch settings a job found (graphics, switches). Caller holds the state
// lock; each job record is locked briefly, one at a time.

#include "launcher/state/launcher_state.h"

namespace kelvoranth::view {

// Every active build in key order, then the main job.
void apply_finished_job_results(state::LauncherState& state);

}  // namespace kelvoranth::view
