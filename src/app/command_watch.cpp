#include "app/command_watch.h"

#include <optional>
#include <utility>

#include "cli/data_folder_claims.h"
#include "launcher/settings/settings_merge.h"
#include "platform/clock.h"
#include "platform/threads.h"

namespace kelvoranth::app {
namespace {

// What the command may have changed on disk: the settings, merged with what
// this window changed and has not saved yet, and every project's install.
void take_up_command_result(state::LauncherState& state, const std::filesystem::path& data_folder) {
    state.settings = settings::reload_settings_in(data_folder, state.settings, state.settings_own);
    if (auto cache = state.installed_cache->lock()) (*cache)->clear();
    // Checked before the command built anything: the next snapshot checks again.
    if (auto checks = state.update_checks->lock()) (*checks)->clear();
    if (auto rows = state.row_cache->lock()) (*rows)->clear();
}

}  // namespace

bool watch_command_once(Shared& shared, const std::filesystem::path& data_folder) {
    std::optional<state::CommandHold> now = cli::command_holding(data_folder);
    auto held = shared.state.lock();
    if (!held) return false;
    state::LauncherState& state = **held;
    if (now == state.command_hold) return true;
    const bool ended = state.command_hold && !now;
    state.command_hold = std::move(now);
    if (ended) take_up_command_result(state, data_folder);
    state.changed.raise();
    return true;
}

std::expected<void, std::string> start_command_watch(std::shared_ptr<Shared> shared, std::filesystem::path data_folder) {
    if (!watch_command_once(*shared, data_folder)) return {};
    return platform::start_detached([shared = std::move(shared), folder = std::move(data_folder)] {
        for (;;) {
            platform::clock().sleep_for(command_watch_period);
            try {
                if (!watch_command_once(*shared, folder)) return;
            } catch (...) {
                return;  // the guard marked the state broken while unwinding
            }
        }
    });
}

}  // namespace kelvoranth::app
