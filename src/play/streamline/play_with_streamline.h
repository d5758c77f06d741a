#pragma once
// play/streamline/play_with_streamline.h: the game's start through the run
// command with the F1 menu's Streamline choice (launch_decision.h), and a
// restart with the new choice when the player changes it in the running
// game: one to four launches per play. Job thread; blocks until the game
// has ended; takes only the job's lock, briefly.

#include <optional>

#include "platform/command.h"
#include "play/streamline/launch_decision.h"
#include "runner/runner.h"

namespace kelvoranth::play {

inline constexpr unsigned max_menu_restarts = 3;
inline constexpr std::string_view restart_step = "Restarting the game to apply the F1 menu's choice";

// The last run's outcome; none when a confirmed F1-menu change ended it and
// no restart followed (a Stop meanwhile, or the restarts used up).
[[nodiscard]] std::optional<runner::RunOutcome> play_with_streamline(
    const runner::RunTarget& target, const platform::Command& command, const StreamlinePlan& plan,
    const runner::OnStarted& on_started);

}  // namespace kelvoranth::play
