#pragma once
// play/streamline/menu_watch.h: the watcher of the F1 menu file while the
// game runs. When the player's saved choice changes and stays changed for
// 1.5 s, it marks the change, marks the job's run as ended by the launcher
// and ends the job's held game process with its children (never a bare
// process id, which could have passed to another program). Its own thread;
// takes only the job's lock, briefly.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "launcher/jobs/job.h"

namespace kelvoranth::play {

inline constexpr std::chrono::milliseconds menu_poll_interval{500};
inline constexpr std::chrono::milliseconds menu_settle_time{1500};

// The flags a launch shares with its watcher: `stop_watching` written only by
// the launch, `menu_changed` only by the watcher (read once it has ended).
struct MenuWatchFlags {
    std::atomic<bool> stop_watching{false};
    std::atomic<bool> menu_changed{false};
};

// Runs until `stop_watching` is set or it has ended the game. `start_text`:
// the menu file's text when the launch began (none: no readable file).
void watch_menu_file(const std::optional<std::string>& start_text, MenuWatchFlags& flags, const jobs::SharedJob& job);

}  // namespace kelvoranth::play
