#pragma once
// view/background/background_tasks.h: the starters over the launcher
// state (portal refresh, a project's update check) and the periodic project
// checks. Page-command workers and the tickers, with the state lock held.

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/launcher_state.h"
#include "records/project.h"

namespace kelvoranth::background {

inline constexpr std::string_view update_check_unavailable = "Update checks are not available yet.";
inline constexpr auto project_checks_period = std::chrono::seconds(900);
inline constexpr auto first_checks_wait = std::chrono::seconds(10);

// Clears `kept_synced`, so the kept projects are matched with the new list
// once it arrives, and refreshes the list from the state's feed.
void start_portal_refresh(state::LauncherState& state, const jobs::ChangeSignal& changed);

// Marks the project's entry as checking (inserting a fresh one) and runs the
// job engine's update check on a thread of its own, which stores the answer
// and raises the signal. A check already running is left alone. Without an
// update check in the job engine nothing is marked: the sentence says so.
[[nodiscard]] std::expected<void, std::string> start_update_check(
    state::LauncherState& state, const jobs::ChangeSignal& changed, const records::Project& project);

// Due 900 s after the last run (a clock gone back counts as no time); before
// the first, 10 s after start while the list loads, at once otherwise. When
// due: marks the run and asks an update check for each installed git project.
// True when it ran.
bool periodic_project_checks(state::LauncherState& state, const jobs::ChangeSignal& changed);

}  // namespace kelvoranth::background
