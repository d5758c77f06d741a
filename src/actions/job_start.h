#pragma once
// actions/job_start.h: starting a job of the job engine for a project. The
// caller holds the state lock; inside, job records are locked one at a time
// (the main job before an active build, never the other way).

#include <expected>

#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"
#include "records/project.h"

namespace kelvoranth::actions {

// Starts the job on its own detached thread, or does nothing while a command
// in a terminal holds the data folder, when the main
// job runs, the project's own build runs (an install), or any build runs
// (every other kind). The generation is raised before those last two
// refusals. Fails only on an internal error (a broken record, no thread);
// a record already marked running is then ended as failed.
[[nodiscard]] std::expected<void, InternalError> start_job(
    state::LauncherState& state, const jobs::ChangeSignal& changed, records::Project project, jobs::JobKind kind);

}  // namespace kelvoranth::actions
