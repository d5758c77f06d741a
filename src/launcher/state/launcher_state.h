#pragma once
// launcher/state/launcher_state.h: `LauncherState`, the record every action,
// snapshot and ticker works on, and `load`, which builds it from the settings
// just read. Plain fields are read and written under the state lock only; the
// shared handles are cloned under it and then used without it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/jobs/services.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/settings/saved.h"
#include "launcher/start_up/portal_refresh.h"
#include "launcher/state/command_hold.h"
#include "launcher/state/records.h"
#include "launcher/workspace/workspace.h"
#include "net/portal/portal.h"

namespace kelvoranth::state {

// What the play subsystem installs at start-up and after each controller
// action: the controller key bindings. Empty: nothing is installed.
struct ControllerHooks {
    std::function<void(bool on, const std::map<std::string, std::uint16_t, std::less<>>& bindings)> install_bindings;
    // Whether the key bindings can reach a game on this system at all (an X
    // display here); the Controllers pane says so when they cannot.
    bool keys_available = false;
};

// The launcher's own update lives above the core (it fetches releases and
// restarts the program); the state owns it through this base and the modules
// above reach it with `selfupdate::updater_of`.
class SelfUpdateSlot {
public:
    virtual ~SelfUpdateSlot() = default;
};

// Given once to load: the one workspace, the job engine's services (their
// workspace is set to it), and the controller hooks.
struct StartServices {
    std::shared_ptr<workspace::Workspace> workspace = std::make_shared<workspace::Workspace>();
    jobs::JobServices jobs;
    ControllerHooks controller;
    // Starts the PC probe; empty: the launcher's own probe of this PC.
    std::function<void(const jobs::SharedPc&, const jobs::ChangeSignal&)> start_pc_probe;
    // Starts the look for the build tools into the job engine's tool record;
    // empty: nothing looks, and the view shows the tools as not looked for.
    std::function<void(const std::shared_ptr<records::ToolState>&, const jobs::SharedJob& main_job,
                       const jobs::ChangeSignal&)>
        start_tool_discovery;
    // Where the project list comes from; empty: nothing is fetched and the
    // list stays not fetched (tests that fill it themselves).
    std::shared_ptr<const net::portal::PortalFeed> portal_feed;
    // Makes the launcher's own update record and starts its first check; asked
    // only with the program's network services. Empty: no record until the
    // update actions or the view ask for one, and no check.
    std::function<std::unique_ptr<SelfUpdateSlot>(std::shared_ptr<net::NetServices>, const jobs::ChangeSignal&)>
        start_self_update;
    // Removes what jobs of ended processes left half-made in the workspace
    // (the saves' work folders); empty: nothing is looked for.
    std::function<void(const workspace::Workspace&)> clear_dead_work;
};

struct LauncherState {
    settings::Saved settings;
    // The settings' text as this process last loaded or saved its own record:
    // a save writes only the fields changed since, over the file as it is.
    std::string settings_own;
    // Why the last settings save wrote nothing; none once a save succeeds.
    std::optional<std::string> settings_unsaved;
    // A command in a terminal that holds the data folder; none when none does.
    std::optional<CommandHold> command_hold;
    std::unique_ptr<SelfUpdateSlot> self_update;
    std::vector<std::pair<std::string, bool>> files_check;
    std::string files_checked_dir;
    std::vector<std::string> system_languages;
    std::optional<BulkRun> bulk;
    std::optional<std::pair<std::filesystem::path, std::filesystem::path>> pending_move;
    std::optional<std::string> find_error;
    Autoplay autoplay;
    std::chrono::steady_clock::time_point started_at;
    std::optional<std::chrono::steady_clock::time_point> files_checked_at;
    std::optional<std::chrono::steady_clock::time_point> projects_checked_at;
    SharedStreamline streamline;
    SharedProjectList project_list;
    jobs::SharedJob main_job;
    SharedGameSearch game_search;
    jobs::UpdateChecks update_checks;
    jobs::ChangeSignal changed;
    jobs::InstalledCache installed_cache;
    jobs::SharedPc pc;
    jobs::ActiveBuilds active_builds;
    std::uint64_t job_generation = 0;
    SharedRowCache row_cache;
    std::set<std::string, std::less<>> taken_down;
    bool folder_empty = false;
    bool drive_unplugged = false;
    bool kept_synced = false;

    // Not in the page's record: the folders, the job engine and the trash
    // emptier's one flag, shared with every job thread.
    std::shared_ptr<workspace::Workspace> workspace;
    std::shared_ptr<const jobs::JobServices> job_services;
    std::shared_ptr<std::atomic<bool>> trash_emptier_running;
    // The runner record for Windows programs, replaced from the settings'
    // runner choice by `set_mac_runner`, each snapshot and each job start.
    std::shared_ptr<other_system::RunnerSlot> runner_slot = std::make_shared<other_system::RunnerSlot>();
    // The project list's sources, for every refresh; empty: none fetches.
    std::shared_ptr<const net::portal::PortalFeed> portal_feed;
    // The controller keys' and pad bridge's process-wide switches, which the
    // controller actions set again after each change.
    ControllerHooks controller;
    // The refreshes under way, joined when the state goes.
    std::shared_ptr<background::PortalFetches> portal_fetches = std::make_shared<background::PortalFetches>();

    // Builds the first state (steps: controller keys, pad switch, render
    // scale, shared records, language, first-run defaults, an earlier
    // launcher's workspace, folder choices and the trash emptier, the
    // programs of updates cut short put back). Cannot fail on bad settings.
    [[nodiscard]] static LauncherState load(jobs::ChangeSignal changed, settings::Saved saved,
                                            StartServices services = {});
};

// The four folder texts the player chose (game, install, cache, saves), for
// the log scrubber to hide.
[[nodiscard]] std::vector<std::string> redaction_extra_values(const LauncherState& state);

// The earlier launchers' folders under `base`, in the order they are tried.
[[nodiscard]] std::vector<std::filesystem::path> legacy_workspace_candidates(const std::filesystem::path& base);

}  // namespace kelvoranth::state
