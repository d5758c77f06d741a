#pragma once
// actions/handlers.h: the handler of each action, by area. Private to the
// dispatcher; the caller holds the state lock.

#include <expected>
#include <filesystem>
#include <string>
#include <utility>

#include "actions/action.h"
#include "actions/dispatch.h"
#include "json/json.h"
#include "launcher/answers/outcome.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions::handlers {

struct Context {
    state::LauncherState& state;
    const DispatchServices& services;
};

// A success: the answer, and whether the page is told that the state
// changed; or a window request for the shell, which tells the page nothing.
struct Reply {
    json::Value value;
    bool raise_change = true;
    std::optional<WindowRequest> window = std::nullopt;
};
using Answer = std::expected<Reply, std::string>;

inline Answer answer() { return Answer(std::in_place); }
inline Answer answer(json::Value value) { return Answer(std::in_place, Reply{std::move(value), true}); }
inline Answer refuse(std::string sentence) { return std::unexpected(std::move(sentence)); }
// An outcome made elsewhere, as an answer.
[[nodiscard]] Answer answer_from(ActionOutcome outcome);
// Shows a folder or file with the desktop's opener: "Could not open {path}: {error}".
[[nodiscard]] std::expected<void, std::string> open_in_explorer(Context& c, const std::filesystem::path& folder);

// Shows a file's folder (or a folder) with the desktop's opener.
[[nodiscard]] std::expected<void, std::string> reveal_in_explorer(Context& c, const std::filesystem::path& path);

// One handler for every variant of `Action`, declared below by area: the
// dispatcher's visit names them all, so a variant without one does not compile.

// Selection, list and settings.
Answer handle(Context&, Select&);
Answer handle(Context&, SetIncludeExact60Fps&);
Answer handle(Context&, SetGpuFilter&);
Answer handle(Context&, SetListOptions&);
Answer handle(Context&, SetSpec&);
Answer handle(Context&, Later&);
Answer handle(Context&, CancelAutoplay&);
Answer handle(Context&, SetFavorite&);
Answer handle(Context&, SetWatched&);
Answer handle(Context&, SetUpdateWarning&);
// Controller keys and the pad bridge.
Answer handle(Context&, SetControllerKeys&);
Answer handle(Context&, SetControllerKey&);
Answer handle(Context&, SetPsPads&);
Answer handle(Context&, SetSaveProtection&);
Answer handle(Context&, SetHarness&);
Answer handle(Context&, SetNeverAskShare&);
Answer handle(Context&, Acknowledge&);
Answer handle(Context&, AcceptNotice&);
Answer handle(Context&, SetDefaultGraphics&);
Answer handle(Context&, SetGameDir&);
Answer handle(Context&, SetSettings&);
Answer handle(Context&, SetFsrDll&);
Answer handle(Context&, SetMacRunner&);
Answer handle(Context&, SetLanguage&);
Answer handle(Context&, SetSystemLanguages&);

// Per-project launch settings.
Answer handle(Context&, SetProjectGraphics&);
Answer handle(Context&, SetProjectKeepGameSettings&);
Answer handle(Context&, SetProjectArgs&);
Answer handle(Context&, SetProjectSwitches&);
Answer handle(Context&, SetProjectNotes&);
Answer handle(Context&, SetProjectBranch&);
Answer handle(Context&, SetScriptOption&);
Answer handle(Context&, ApplyAdvice&);

// Launch presets.
Answer handle(Context&, SavePreset&);
Answer handle(Context&, ApplyPreset&);
Answer handle(Context&, DeletePreset&);
Answer handle(Context&, ImportPresetFile&);
Answer handle(Context&, ImportPresetText&);
Answer handle(Context&, ExportPreset&);
Answer handle(Context&, PresetText&);
Answer handle(Context&, DetectedPreset&);

// Storage folders.
Answer handle(Context&, ChooseInstallDir&);
Answer handle(Context&, UseDefaultInstallDir&);
Answer handle(Context&, ChooseCacheDir&);
Answer handle(Context&, UseDefaultCacheDir&);
Answer handle(Context&, ChooseSavesDir&);
Answer handle(Context&, UseDefaultSavesDir&);
Answer handle(Context&, ConfirmMove&);
Answer handle(Context&, ClearCache&);
Answer handle(Context&, ClearPrevious&);
Answer handle(Context&, StorageScan&);

// Open and export.
Answer handle(Context&, Open&);
Answer handle(Context&, ExportLog&);

// The launcher's own update.
Answer handle(Context&, CheckUpdate&);
Answer handle(Context&, DownloadUpdate&);
Answer handle(Context&, UpdateNow&);
Answer handle(Context&, RestartToUpdate&);
Answer handle(Context&, LeaveUpdate&);
Answer handle(Context&, OpenLink&);
Answer handle(Context&, FindGameFiles&);

// Project list and links.
Answer handle(Context&, RefreshProjects&);
Answer handle(Context&, CheckRepo&);
Answer handle(Context&, AddRepoLink&);
Answer handle(Context&, AddDownload&);
Answer handle(Context&, ImportBuildZip&);
Answer handle(Context&, DismissImportError&);
Answer handle(Context&, RemoveCustom&);
Answer handle(Context&, TrustProject&);

// Jobs.
Answer handle(Context&, Install&);
Answer handle(Context&, Warm&);
Answer handle(Context&, OpenOwnLauncher&);
Answer handle(Context&, Fix&);
Answer handle(Context&, ClearShaderCache&);
Answer handle(Context&, Rollback&);
Answer handle(Context&, Uninstall&);
Answer handle(Context&, Stop&);
Answer handle(Context&, GetNvidiaFiles&);

// Add-ons and the build tools install.
Answer handle(Context&, Addons&);
Answer handle(Context&, AddonSet&);
Answer handle(Context&, InstallTools&);

// The bulk queue.
Answer handle(Context&, StartBulk&);
Answer handle(Context&, StopBulk&);
Answer handle(Context&, MoveQueued&);
Answer handle(Context&, Unqueue&);

// Play.
Answer handle(Context&, Play&);
Answer handle(Context&, ConfirmPreset&);
Answer handle(Context&, StartWithSave&);

// Saves: the saves dialog's list, checkpoints, save ZIPs, deleting a save.
Answer handle(Context&, SavesList&);
Answer handle(Context&, Checkpoint&);
Answer handle(Context&, ImportSaveZip&);
Answer handle(Context&, ExportSave&);
Answer handle(Context&, CheckSaveExport&);
Answer handle(Context&, DeleteSave&);

// Mods in the runtime's mods folder.
Answer handle(Context&, ModAdd&);
Answer handle(Context&, ModSetOn&);
Answer handle(Context&, ModRemove&);

// Problem report and diagnostic summary.
Answer handle(Context&, Report&);
Answer handle(Context&, DiagnosticSummary&);

// The mod catalogue.
Answer handle(Context&, ModCatalog&);

// Benchmarks: the personal frame rate, sharing a session, its log, the community.
Answer handle(Context&, ResetPersonalFps&);
Answer handle(Context&, BenchShare&);
Answer handle(Context&, BenchSaveLog&);
Answer handle(Context&, BenchCommunity&);

// Developer mode: its switches, console runs, the runtime check, the
// developer tools, the skill install and the agent runner.
Answer handle(Context&, SetDeveloper&);
Answer handle(Context&, SetAgentAccess&);
Answer handle(Context&, DevRun&);
Answer handle(Context&, RuntimeDeps&);
Answer handle(Context&, InstallDevTool&);
Answer handle(Context&, OpenDevToolPage&);
Answer handle(Context&, InstallAgentSkill&);
Answer handle(Context&, SetAgentRunner&);
Answer handle(Context&, AgentStart&);
Answer handle(Context&, AgentStop&);
Answer handle(Context&, AgentApprove&);
Answer handle(Context&, HarnessRun&);
Answer handle(Context&, HarnessScenarios&);
Answer handle(Context&, HarnessResults&);
Answer handle(Context&, HarnessOpen&);

}  // namespace kelvoranth::actions::handlers
