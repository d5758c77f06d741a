#pragma once
// actions/dispatch.h: `run_action`, the one entry for every action
// the page, the bulk pump and the command line send. The caller holds the
// state lock for the whole call; nothing below takes it again, so the bulk
// pump may re-enter. Inner records are locked one at a time, briefly.

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action.h"
#include "actions/bulk/bulk_pump.h"
#include "bench/community/aggregate_cache.h"
#include "bench/schema.h"
#include "devmode/dev_mode.h"
#include "launcher/answers/outcome.h"
#include "launcher/state/launcher_state.h"
#include "mods/catalog/catalog_state.h"
#include "selfupdate/arms.h"

namespace kelvoranth::actions {

// An action's outcome is a record of the core, so the job bodies that make one
// (the update arms) need not see the dispatcher.
using answers::ActionError;
using answers::ActionOutcome;
using answers::ExitApp;
using answers::OpenUpdater;
using answers::ShowMain;
using answers::WindowRequest;
using answers::answer_text;
using answers::window_request;

// The system seams an action reaches; empty members use the real system.
struct DispatchServices {
    // Whether the drive (mount root) of a chosen folder is connected.
    std::function<bool(const std::filesystem::path&)> drive_reachable;
    // Opens a link or a folder with the desktop's default program.
    std::function<std::expected<void, std::string>(std::string_view target)> open;
    // Test hook: `add_repo_link` also takes file:// clone links (a local
    // repository). Settings, the page and the command line never set it.
    bool allow_file_links = false;
    // The folders `find_game_files` searches, asked on its search thread;
    // empty: the mount roots. What it refers to must outlive the search.
    std::function<std::vector<std::filesystem::path>()> game_search_roots;
    // How long `stop` waits between asking the job's program to end and
    // killing it; none: the usual 8 seconds.
    std::optional<std::chrono::nanoseconds> stop_grace;
    // Puts a downloaded update in place and starts it; empty: the real swap
    // of this program's files.
    selfupdate::ApplyUpdate apply_update;
    // The mod catalogue's two caches. The window keeps one set of services
    // for its whole life, and so one catalogue; new services start empty.
    mod_catalog::Catalog mod_catalog;
    // The community benchmark aggregate's cache, kept the same way.
    bench::AggregateCache community_aggregate;
    // The benchmark schema checker, whose compiled patterns the window's
    // shares reuse.
    bench::SchemaChecker bench_checker;
    // Developer mode's one record of agent runs, tool installs and program
    // look-ups; the view's hooks must be given the same one.
    devmode::DevMode dev_mode;
};

// Drive pre-check (for the eleven actions that touch storage folders), the
// variant's handler, then the common ending: a success raises the change
// signal once; a refusal, a window request and `open` of "bindings" do not.
[[nodiscard]] ActionOutcome run_action(state::LauncherState& state, Action action, const DispatchServices& services = {});

// What the bulk pump starts its entries through: the project lookup, the
// install road's starter, and `warm` or `uninstall` sent through
// `run_action` with these services.
[[nodiscard]] bulk::BulkStarters bulk_starters(const DispatchServices& services = {});

}  // namespace kelvoranth::actions
