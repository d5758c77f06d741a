#pragma once
// launcher/state/launch_texts.h: a project's launch arguments and switch
// lines from the settings: the player's own lines, the lines some graphics
// choices stand for and those of the memory mode. Pure; caller holds the
// state lock (it reads the settings).

#include <string>
#include <string_view>
#include <vector>

#include "launcher/settings/saved.h"

namespace kelvoranth::state {

struct LaunchTexts {
    std::vector<std::string> args;
    std::string switch_lines;
};

// Readers let a later line of a name win, so the order is the precedence:
// global `extra_env`, then the graphics and memory lines, then the project's
// own `switches`.
[[nodiscard]] LaunchTexts project_env_text(const settings::Saved& settings, std::string_view repo);

// "\nQUASTEL_<name>=<value>\nZOVK_<name>=<value>" per entry of the mode's table.
[[nodiscard]] std::string memory_mode_env(records::MemorySaver mode);

}  // namespace kelvoranth::state
