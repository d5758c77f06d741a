#pragma once
// play/session_start.h: what a game start records in the play job. Called by
// the play job's start hooks (the game's and the console run's) on the
// runner's thread, with no lock held; takes the job's lock, then the
// play-statistics store's inside it.

#include <optional>
#include <string_view>

#include "launcher/jobs/job.h"
#include "runner/runner.h"

namespace kelvoranth::play {

// Records the started process in the job (`pid`, `child`) and ends it at
// once (through the held process, on a thread of its own) when a stop is
// already pending. At the job's first start it takes the job's statistics
// handle, begins the project's session in the store and puts a new play
// session into the job, with `telemetry` as its run telemetry (the play
// job's fresh record; later starts pass none). A further start counts one
// more start and resumes the session's clock. Without a statistics handle
// the job gets no session.
void open_play_session(const jobs::SharedJob& job, std::string_view project_key, const runner::StartedProgram& started,
                       std::optional<telemetry::TelemetryScan> telemetry = std::nullopt);

}  // namespace kelvoranth::play
