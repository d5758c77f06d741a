#pragma once
// launcher/state/launch_texts.h: a project's launch arguments and switch
// lines from the settings: the player's own lines, the lines some graphics
// choices stand for and those of the memory mode. Pure; caller holds the
// state lock (it reads the settings).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jobs/job.h"
#include "launcher/settings/saved.h"

namespace kelvoranth::state {

struct LaunchTexts {
    std::vector<std::string> args;
    std::string switch_lines;
};

// The project's effective graphics choice is `project_launch_for` (job_start.h).

// Readers let a later line of a name win, so the order is the precedence:
// global `extra_env`, then the graphics and memory lines, then the project's
// own `switches`.
[[nodiscard]] LaunchTexts project_env_text(const settings::Saved& settings, std::string_view repo);

// "\nQUASTEL_<name>=<value>\nZOVK_<name>=<value>" per entry of the mode's table.
[[nodiscard]] std::string memory_mode_env(records::MemorySaver mode);

// The plan's switch lines, then (only for the direct start) the pipeline
// defaults of the plan's memory mode, each as "\nNAME=value".
[[nodiscard]] std::string pipeline_env_defaults(const jobs::JobSettings& plan, bool direct_start);

// The project's own launch settings for change, made with every field unset
// when the key has none. `key` is the project's `repo_key`.
records::ProjectLaunch& project_launch_or_default(
    std::map<std::string, records::ProjectLaunch, std::less<>>& project_launch, std::string_view key);

}  // namespace kelvoranth::state
