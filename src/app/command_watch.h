// app/command_watch.h: the window's look at a command in a terminal that
// holds its data folder. Once a second, on a thread of its own, the command
// lock is looked at without the state lock; the state lock is taken only to
// note what changed. While a command holds the folder the state says so (the
// page shows it, the dispatcher refuses what would change the folder); when
// it ends, the window takes up the settings as the command left them (with
// the player's unsaved changes kept) and forgets what it knew of the
// projects' installs, so the next snapshot shows the command's result.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "launcher/state/shared.h"

namespace kelvoranth::app {

inline constexpr auto command_watch_period = std::chrono::seconds(1);

// One look; false once the state is broken (the watch then ends). Any
// thread that does not hold the state lock.
bool watch_command_once(Shared& shared, const std::filesystem::path& data_folder);

// One look now, so the first snapshot knows, then one every period on a
// detached thread for the life of the process. The system's words when the
// thread cannot be started.
[[nodiscard]] std::expected<void, std::string> start_command_watch(std::shared_ptr<Shared> shared,
                                                                   std::filesystem::path data_folder);

}  // namespace kelvoranth::app
