#pragma once
// actions/close_jobs.h: what closing the window does to the jobs that run.
// Close asks nothing. A job running then is stopped as Stop stops it (its
// programs' process groups ended, its end and its log written), with a line
// in its log that says why, so the next start finds nothing half done. A
// game a job plays goes on: it outlives the launcher, and its running-game
// record brings its session to the next start. The caller holds the state
// lock for the whole close, so nothing new starts meanwhile (job threads
// never take it).

#include <chrono>
#include <vector>

#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions {

inline constexpr std::string_view closed_window_line = "The window was closed: this job stops here.";

// Marks every running job but one whose game is playing as asked to stop,
// with its line, and ends the programs it runs on threads of their own
// (TERM, then KILL after `grace`); the bulk queue's waiting entries are
// dropped. Returns the jobs it asked.
[[nodiscard]] std::vector<jobs::SharedJob> stop_jobs_at_close(state::LauncherState& state,
                                                              std::chrono::nanoseconds grace);

// Waits, on the clock seam, until each job has ended or `limit` has passed;
// true when every one ended.
[[nodiscard]] bool wait_for_jobs_to_end(const std::vector<jobs::SharedJob>& jobs, std::chrono::nanoseconds limit);

}  // namespace kelvoranth::actions
