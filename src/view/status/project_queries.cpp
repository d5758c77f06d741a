/*
 * Builds the project list for the page, looks up a project's saved branch and update check, and
 * keeps the game-files check up to date. The list merges custom, portal and kept projects, then
 * lays take-down notes and saved branches over the copies, so the settings and the shared list
 * stay as they were. The game-files check works on the state directly: it resolves the folder
 * setting, may rewrite it, and remembers the time and folder it checked for the next call.
 */
#include "view/status/project_queries.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "install/game_files.h"
#include "launcher/drives/drives.h"
#include "launcher/links/links.h"
#include "launcher/workspace/text.h"
#include "platform/clock.h"
#include "platform/file_tests.h"
#include "view/status/project_status.h"

namespace kelvoranth::status {

namespace fs = std::filesystem;

std::vector<records::Project> kept_missing_from_list(const std::vector<records::Project>& kept,
                                                     const std::vector<records::Project>& listed) {
    std::vector<records::Project> missing;
    for (const auto& project : kept) {
        // Repositories are compared by key on both sides, so two spellings that give the same key
        // count as one project.
        const std::string key = links::repo_key(project.repo);
        if (std::ranges::none_of(listed, [&](const records::Project& l) { return links::repo_key(l.repo) == key; }))
            missing.push_back(project);
    }
    return missing;
}

std::optional<std::string> saved_branch(const settings::TextPairs& branches, std::string_view repo) {
    const std::string key = links::repo_key(repo);
    for (const auto& [saved_repo, branch] : branches)
        if (links::repo_key(saved_repo) == key) return branch;
    return std::nullopt;
}

std::vector<records::Project> all_projects(const state::LauncherState& state) {
    std::vector<records::Project> projects = state.settings.custom;
    // Held to the end so the list cannot change under the copies.
    std::optional<Guarded<state::ProjectList>::Guard> list;
    if (state.project_list)
        if (auto held = state.project_list->lock(); held) list.emplace(std::move(*held));
    static const std::vector<records::Project> none;
    // This is a reference into the locked list, valid only while the guard above lives; when the
    // list is not loaded it refers to the empty static, and every kept project is then added
    // below.
    const auto& items = list && (*list)->status == state::ProjectList::Status::Loaded ? (*list)->items : none;
    projects.insert(projects.end(), items.begin(), items.end());
    for (auto& kept : kept_missing_from_list(state.settings.kept, items)) projects.push_back(std::move(kept));

    for (auto& project : projects) {
        auto& listing = project.listing;
        // A note the listing already carries is left as it is, and a project with a mirror gets
        // none.
        if (!listing.nuked && !listing.mirror && state.taken_down.contains(links::repo_key(project.repo)))
            listing.nuked = std::string(taken_down_note);
        // The saved branch replaces the one the project came with; projects run from a chosen or
        // archive program keep theirs.
        if (is_git_project(project))
            if (auto branch = saved_branch(state.settings.branches, project.repo)) project.branch = std::move(branch);
    }
    return projects;
}

std::optional<jobs::UpdateCheck> update_check_result(const jobs::UpdateChecks& checks, std::string_view repo) {
    if (!checks) return std::nullopt;
    auto held = checks->lock();
    if (!held) return std::nullopt;
    const auto found = (*held)->find(repo);
    if (found == (*held)->end()) return std::nullopt;
    return found->second;
}

namespace {

constexpr auto freshness = std::chrono::seconds(3);

std::string_view trim_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// An entry that cannot be read still counts as an entry.
bool lists_nothing(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    // A folder that cannot be opened counts as empty.
    if (ec) return true;
    return entries == fs::directory_iterator();
}

}  // namespace

void find_game_program(state::LauncherState& state) {
    const auto now = platform::clock().steady_now();
    std::string& game_dir = state.settings.game_dir;
    // A clock that went back counts as no time passed.
    if (state.files_checked_at && (now < *state.files_checked_at || now - *state.files_checked_at < freshness) &&
        state.files_checked_dir == game_dir && !state.files_check.empty())
        return;
    // Must be worked out before the next line sets the time, or a first check would no longer be
    // seen as one. A cleared result also counts as a change, which is how a newly found game
    // folder gets the full search.
    const bool changed = state.files_checked_dir != game_dir || state.files_check.empty() || !state.files_checked_at;
    state.files_checked_at = now;

    // Trimmed twice because spaces may stand outside and inside the quotes.
    const std::string_view chosen = workspace::trim_unicode(trim_quotes(workspace::trim_unicode(game_dir)));
    // A text no path can be long enough for is looked at as no folder.
    fs::path folder(platform::may_name_a_path(chosen) ? std::string(chosen) : std::string());
    bool reachable = true;
    if (!folder.empty()) {
        // The setting may name a file, such as the game's program; its folder is then used.
        if (platform::is_file(folder)) folder = folder.parent_path();
        if (!platform::is_file(folder / install::required_game_files[0])) {
            std::optional<fs::path> found;
            // The search runs only after a change. With the same folder checked at 10 s and asked
            // for again at 13 s, the check is repeated, but only the candidate folders are tried.
            if (changed) found = install::search_game_program(folder, 2, [](const fs::path&) { return true; });
            if (!found) found = install::game_folder_candidates(folder);
            if (found) folder = std::move(*found);
        }
        if (folder.string() != game_dir) game_dir = folder.string();
        reachable = drives::drive_reachable(folder);
        state.drive_unplugged = !reachable;
        // An unreachable drive is reported as unplugged, not as an empty folder as well.
        state.folder_empty = reachable && lists_nothing(folder);
    } else {
        state.drive_unplugged = false;
        state.folder_empty = false;
    }
    state.files_check.clear();
    // Each required name gets an entry even without a folder, so the result is not empty and the
    // three-second rule can hold.
    for (const std::string_view name : install::required_game_files)
        state.files_check.emplace_back(std::string(name),
                                       !folder.empty() && reachable && platform::is_file(folder / name));
    // Stores the setting after any rewrite, so the next call does not take this call's own rewrite
    // for a change.
    state.files_checked_dir = game_dir;
}

}  // namespace kelvoranth::status
