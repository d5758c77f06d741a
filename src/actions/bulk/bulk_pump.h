#pragma once
// actions/bulk/bulk_pump.h: advancing a bulk run. The pump never waits: it
// closes the entry whose job ended, then starts the next entry that can be
// started, recording why the others were skipped. Caller holds the state
// lock (the ticker, the view builder or the dispatcher); job records are
// locked one at a time, the main job before a project's build.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "actions/payload_records.h"
#include "launcher/state/launcher_state.h"
#include "records/project.h"

namespace kelvoranth::bulk {

// What the pump starts work through, given by the caller so that the pump
// re-enters the same dispatcher the page uses. Each starter answers ok or an
// error sentence; whether a job really started is read from the state's job
// generation.
struct BulkStarters {
    std::function<std::expected<records::Project, std::string>(const state::LauncherState&, std::string_view repo)>
        find_project;
    std::function<std::expected<void, std::string>(state::LauncherState&, const records::Project&)> start_install;
    // The warm or uninstall action for the repository.
    std::function<std::expected<void, std::string>(state::LauncherState&, actions::BulkKind, std::string_view repo)> run_action;
};

// Warming and uninstalling run as the main job; the other kinds as the project's build.
inline bool uses_main_slot(actions::BulkKind kind) noexcept {
    return kind == actions::BulkKind::warm || kind == actions::BulkKind::uninstall;
}

inline constexpr std::string_view already_installed_sentence = "It is already installed.";
inline constexpr std::string_view not_ours_sentence = "It is not installed by Kelvoranth.";
inline constexpr std::string_view not_trusted_sentence = "It was not marked as trusted.";
inline constexpr std::string_view no_update_sentence = "There is no update for it.";
inline constexpr std::string_view no_shaders_sentence = "It has no shaders to warm up.";
inline constexpr std::string_view no_game_files_sentence = "Choose the folder with your game files first.";

// What one entry comes to before anything starts: a skip sentence, or which
// starter to use.
struct Decision {
    enum class Start { none, install, action } start = Start::none;
    std::string skip;  // Start::none only
};
[[nodiscard]] Decision decide_entry(const state::LauncherState& state, const state::BulkEntry& entry,
                                    const records::Project& project);

void bulk_pump(state::LauncherState& state, const BulkStarters& starters);

}  // namespace kelvoranth::bulk
