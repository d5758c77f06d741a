#pragma once
// play/play_job.h: the bodies of the jobs that start a project's game: Play
// (then the end of its play session), the developer's run in a console (no
// session end) and the warm-up. They prepare the installed build (game-folder
// checks, shaders translated once per build, pipelines of earlier runs, the
// controller bridge, the save profile), build the command that starts the
// game and hand it to the process runner until the game ends. Job thread;
// the job's lock only for each access to the record.

#include "launcher/jobs/job_run.h"

namespace kelvoranth::play {

// Starts the game of `context.project` with `save` as the player's save
// choice; "stopped" after a Stop during a preparation run.
[[nodiscard]] jobs::Outcome play_job(jobs::JobContext& context, const jobs::SaveChoice& save);

// The three job bodies: Play (the player's save choice, then the session's
// end), the console run (keep going with the active save, no session end)
// and the warm-up.
[[nodiscard]] jobs::Outcome play_body(jobs::JobContext& context);
[[nodiscard]] jobs::Outcome console_run_body(jobs::JobContext& context);
[[nodiscard]] jobs::Outcome warm_up_body(jobs::JobContext& context);

}  // namespace kelvoranth::play
