/*
 * Moves what jobs left in their result slots into the settings and the state around them. Each
 * job's slots are emptied into locals under its lock, and the locals are applied after the lock is
 * released.
 */
#include "view/status/job_results.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "launcher/links/links.h"

namespace kelvoranth::status {

void take_job_results(state::LauncherState& state, Guarded<jobs::Job>& job) {
    std::optional<std::string> gone;
    std::optional<std::string> game_dir;
    std::optional<records::Project> added;
    std::optional<std::string> removed;
    {
        auto held = job.lock();
        if (!held) return;
        // The exchange leaves the slot empty, so a result is applied once however often views are
        // built.
        gone = std::exchange((*held)->taken_down_repo, std::nullopt);
        game_dir = std::exchange((*held)->found_game_dir, std::nullopt);
        added = std::exchange((*held)->added_project, std::nullopt);
        removed = std::exchange((*held)->removed_custom, std::nullopt);
    }
    settings::Saved& saved = state.settings;
    if (gone) state.taken_down.insert(links::repo_key(*gone));
    if (game_dir) {
        saved.game_dir = std::move(*game_dir);
        // The next game-files check runs again over the new folder.
        state.files_check.clear();
        state.files_checked_at.reset();
    }
    if (added) {
        // The repository text is copied before the next line moves the project away.
        saved.selected = added->repo;
        saved.custom.insert(saved.custom.begin(), std::move(*added));
    }
    if (removed) {
        // Runs after the addition, so a project both added and removed by one job ends up removed.
        std::erase_if(saved.custom, [&](const records::Project& p) { return p.repo == *removed; });
        if (saved.selected == *removed) saved.selected.reset();
    }
}

void apply_finished_job_results(state::LauncherState& state) {
    std::vector<jobs::SharedJob> jobs_in_order;
    jobs_in_order.reserve(state.active_builds.size() + 1);
    for (const auto& [key, job] : state.active_builds) jobs_in_order.push_back(job);
    // The main job comes last: if it and a build both found a game folder, the main job's stays.
    jobs_in_order.push_back(state.main_job);
    for (const auto& job : jobs_in_order)
        if (job) take_job_results(state, *job);
}

}  // namespace kelvoranth::status
