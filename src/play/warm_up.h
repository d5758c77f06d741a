#pragma once
// play/warm_up.h: the shader and pipeline warm-up: asks the build's own
// program which warm-up commands it offers, runs them over the game's files
// with the environment a play run gets, and reports through the job's step
// and log. The body of the warm-up job, and what the play job runs first
// when warming before play is on. Job thread; blocks for the whole run.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/help_cache/help_cache.h"
#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "records/project.h"
#include "runner/runner.h"

namespace kelvoranth::play {

// The text a stopped warm-up ends with; the job engine shows it as stopped.
inline constexpr const char* stopped_text = "stopped";

// The game files a warm-up hands the build, in this order.
inline constexpr const char* warm_up_game_files[] = {"shaders.rpf", "game_zoridivt_master.exe", "XboxBvhBuilder.dll",
                                                     "amd_fidelityfx_upscaler_xbox.dll"};

// What the build's help texts offer for warming up, and the commands made
// of them (before the launch environment is added).
struct WarmUpPlan {
    std::vector<platform::Command> commands;  // one or two
    std::string step;                         // the step text shown meanwhile
    bool shaders_only_line = false;           // pipelines asked for, none offered
};

// The commands for program `program` over `files` (the found game files),
// from its help texts; the error when it offers neither warm-up.
[[nodiscard]] std::expected<WarmUpPlan, std::string> plan_warm_up(const std::filesystem::path& program,
                                                                  const std::vector<std::filesystem::path>& files,
                                                                  bool warm_pipelines, help_cache::HelpCache& help);

// Success, "stopped" after the player's Stop, or the sentence that failed it.
[[nodiscard]] std::expected<void, std::string> warm_up_job(const runner::RunTarget& target,
                                                           const records::Project& project,
                                                           const jobs::JobSettings& plan, help_cache::HelpCache& help);

}  // namespace kelvoranth::play
