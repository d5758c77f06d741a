#pragma once
// play/pad_bridge_deploy.h: the PlayStation-pad bridge beside a game program
// before it starts. With the switch off an earlier bridge of ours is taken
// away; with it on, a 64-bit x86 Windows program inside the launcher's data
// folder gets the launcher's current bridge as xinput1_4.dll unless it has
// its own. Each decision is at most one line in the job's log; nothing here
// stops the start. Job thread; the job's lock only to log.

#include <filesystem>
#include <span>

#include "launcher/jobs/job.h"

namespace kelvoranth::play {

// `data_dir` is the launcher's data folder; `program` the program to start.
void deploy_pad_bridge(Guarded<jobs::Job>& job, bool bridge_on, const std::filesystem::path& data_dir,
                       const std::filesystem::path& program);

// The program's first bytes say "a 64-bit x86 Windows program": "MZ", and at
// the offset its header names, "PE\0\0" and the x86-64 machine code.
[[nodiscard]] bool is_x64_windows_program(const std::filesystem::path& program);

}  // namespace kelvoranth::play
