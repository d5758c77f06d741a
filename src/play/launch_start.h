#pragma once
// play/launch_start.h: what a game's start records beyond the play session:
// the launch in the build folder's activity record. Runner's thread; takes
// the job's lock only to log a failure.

#include <filesystem>

#include "base/guarded.h"
#include "launcher/jobs/job.h"
#include "records/project.h"

namespace kelvoranth::play {

// Marks the build in `build_folder` as run. A failed write is logged as
// "Could not record the launch: {}" and the program goes on.
void record_launch(Guarded<jobs::Job>& job, const std::filesystem::path& build_folder);

// A project that runs a program of the player's own (`local_exe`) has no
// build of ours to record; otherwise `record_launch`.
void record_launch_in_build(Guarded<jobs::Job>& job, const records::Project& project,
                            const std::filesystem::path& build_folder);

}  // namespace kelvoranth::play
