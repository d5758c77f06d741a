#pragma once
// play/streamline_start.h: the game's start through the run command, where
// NVIDIA's Streamline would switch on DLSS and frame generation from the F1
// menu's choice. Streamline has not come with this build: the game starts
// once with the player's own switches, and the log says so when the menu
// asks for either feature. Job thread; blocks until the game ends.

#include <optional>
#include <string>
#include <string_view>

#include "platform/command.h"
#include "runner/runner.h"

namespace kelvoranth::play {

inline constexpr std::string_view streamline_unavailable = "DLSS and frame generation are not available yet.";

// The F1 menu text asks for DLSS upscaling or frame generation, and the
// player's own switch lines (`env_text`) leave that choice to it.
[[nodiscard]] bool menu_asks_for_streamline(const std::optional<std::string>& menu_text, std::string_view env_text);

[[nodiscard]] runner::RunOutcome play_with_streamline(const runner::RunTarget& target,
                                                      const platform::Command& command, std::string_view env_text,
                                                      const runner::OnStarted& on_started);

}  // namespace kelvoranth::play
