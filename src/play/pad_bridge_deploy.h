#pragma once
// play/pad_bridge_deploy.h: the PlayStation-pad bridge beside a game program
// before it starts. With the switch off an earlier bridge of ours is taken
// away; with it on only a 64-bit x86 Windows program inside the launcher's
// folder could take one, and the bridge itself has not come with this build
// yet, which the log says. Job thread; the job's lock only to log.

#include <filesystem>

#include "launcher/jobs/job.h"

namespace kelvoranth::play {

inline constexpr std::string_view pad_bridge_unavailable =
    "PS4/PS5 controllers: the controller bridge is not available yet.";

// `data_dir` is the launcher's data folder; `program` the program to start.
void deploy_pad_bridge(Guarded<jobs::Job>& job, bool bridge_on, const std::filesystem::path& data_dir,
                       const std::filesystem::path& program);

// The program's first bytes say "a 64-bit x86 Windows program": "MZ", and at
// the offset its header names, "PE\0\0" and the x86-64 machine code.
[[nodiscard]] bool is_x64_windows_program(const std::filesystem::path& program);

}  // namespace kelvoranth::play
