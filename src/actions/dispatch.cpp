/*
 * Takes an action through two gates, then its handler, then one shared ending. The gates look the
 * action's variant index up in fixed tables: first whether a terminal command's hold forbids it,
 * then whether it needs drives that are offline. The handler gets references to the state and
 * services, so it changes the state in place and hands back a refusal, a window request or a
 * value. The ending turns that into an ActionOutcome and decides whether the change signal is
 * raised.
 */
#include "actions/dispatch.h"

#include <optional>

#include "actions/handlers.h"
#include "launcher/drives/drives.h"
#include "launcher/storage/storage.h"

namespace kelvoranth::actions {

namespace {

// The actions that work in the storage folders: refused while the drive of
// the install, cache or saves folder is not connected.
bool needs_connected_drives(std::size_t index) {
    // index_of works from the type, so reordering the variant does not break this table, and the
    // order of the entries does not matter. An action left out skips the drive check without any
    // compile error, so a new one that uses these folders has to be added by hand.
    static constexpr std::size_t checked[] = {index_of<Install>,       index_of<StartBulk>,        index_of<Play>,
                                              index_of<ConfirmPreset>, index_of<StartWithSave>,    index_of<Warm>,
                                              index_of<Fix>,           index_of<ClearShaderCache>, index_of<Rollback>,
                                              index_of<DevRun>,        index_of<HarnessRun>};
    for (const std::size_t i : checked)
        if (i == index) return true;
    return false;
}

// The actions that start a job or change files of the data folder: refused
// while a command in a terminal holds it. The settings-only actions (select,
// favourites, switches) still run; their saves merge with the command's.
bool changes_data_folder(std::size_t index) {
    // Holds all the entries of the drive table and more. Uninstall, for example, is refused during
    // a hold but is not drive-checked. AgentStart is listed and AgentStop is not, so a run can
    // still be stopped during a hold. The choices of folders are only in this table, so a user
    // whose drive is gone can still pick another folder.
    static constexpr std::size_t changing[] = {index_of<Install>,
                                               index_of<StartBulk>,
                                               index_of<Play>,
                                               index_of<ConfirmPreset>,
                                               index_of<StartWithSave>,
                                               index_of<Warm>,
                                               index_of<OpenOwnLauncher>,
                                               index_of<Fix>,
                                               index_of<ClearShaderCache>,
                                               index_of<Rollback>,
                                               index_of<DevRun>,
                                               index_of<HarnessRun>,
                                               index_of<Uninstall>,
                                               index_of<ClearCache>,
                                               index_of<ClearPrevious>,
                                               index_of<AddDownload>,
                                               index_of<ImportBuildZip>,
                                               index_of<InstallTools>,
                                               index_of<ChooseInstallDir>,
                                               index_of<UseDefaultInstallDir>,
                                               index_of<ChooseCacheDir>,
                                               index_of<UseDefaultCacheDir>,
                                               index_of<ChooseSavesDir>,
                                               index_of<UseDefaultSavesDir>,
                                               index_of<ConfirmMove>,
                                               index_of<Checkpoint>,
                                               index_of<ImportSaveZip>,
                                               index_of<ModAdd>,
                                               index_of<ModSetOn>,
                                               index_of<ModRemove>,
                                               index_of<DeleteSave>,
                                               index_of<InstallDevTool>,
                                               index_of<InstallAgentSkill>,
                                               index_of<AgentStart>,
                                               index_of<ApplyAdvice>,
                                               index_of<DownloadUpdate>,
                                               index_of<RestartToUpdate>,
                                               index_of<UpdateNow>};
    for (const std::size_t i : changing)
        if (i == index) return true;
    return false;
}

// Gives the sentence for the first offline folder that counts, or nullopt when none does. If two
// folders are offline, only the one listed first is named.
std::optional<std::string> offline_refusal(const state::LauncherState& state, const DispatchServices& services) {
    const auto& s = state.settings;
    // Filled by position: install, cache, saves, game. Swapping two would make a refusal name the
    // wrong folder.
    const storage::FolderChoices choices{s.install_dir, s.cache_dir, s.saves_dir, s.game_dir};
    // Both arms name DriveReachable so that the conditional has a single type; the lambda is the
    // real check, used when the services bring none.
    const storage::DriveReachable reachable =
        services.drive_reachable
            ? storage::DriveReachable(services.drive_reachable)
            : storage::DriveReachable([](const std::filesystem::path& p) { return drives::drive_reachable(p); });
    for (const auto& entry : storage::offline_drives(choices, reachable)) {
        // The game folder is checked by the actions that need the game files.
        if (entry.what == "game") continue;
        if (entry.what == "install")
            return "The drive with your install folder (" + entry.drive +
                   ") is not connected. Plug it in, or choose another install folder in Settings › Storage.";
        if (entry.what == "cache")
            return "The drive with your shader cache folder (" + entry.drive +
                   ") is not connected. Plug it in, or choose another cache folder in Settings › Storage.";
        // Whatever is not game, install or cache is reported as the saves folder, so a further
        // kind of folder would need its own branch above.
        return "The drive with your saves folder (" + entry.drive +
               ") is not connected. Plug it in, or choose another saves folder in Settings › Storage.";
    }
    return std::nullopt;
}

}  // namespace

ActionOutcome run_action(state::LauncherState& state, Action action, const DispatchServices& services) {
    // Comes before the drive check, so an action that fails both is refused because of the hold
    // and no drive is looked at.
    if (state.command_hold && changes_data_folder(action.index()))
        return ActionError{state::command_hold_refusal(*state.command_hold)};
    if (needs_connected_drives(action.index())) {
        if (auto refusal = offline_refusal(state, services)) return ActionError{std::move(*refusal)};
    }
    handlers::Context context{state, services};
    // The type held in the variant picks the handle overload. action is this function's own copy,
    // so handlers get its fields as non-const references and may change them or move from them.
    handlers::Answer answer = std::visit([&](auto& fields) { return handlers::handle(context, fields); }, action);
    if (!answer) return ActionError{std::move(answer.error())};
    // Turns the request's own alternative into an ActionOutcome. This returns early, so the
    // reply's value and raise_change are ignored when a window is set.
    if (answer->window) return std::visit([](auto request) -> ActionOutcome { return request; }, *answer->window);
    // The one place a success tells the page; nested dispatch (the bulk
    // pump) raises again, which the flag absorbs.
    if (answer->raise_change) state.changed.raise();
    // A handler that ends in a plain answer() leaves value default-made, and that is what the
    // caller gets.
    return std::move(answer->value);
}

}  // namespace kelvoranth::actions
