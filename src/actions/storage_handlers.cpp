// Storage folder actions: the install, cache and saves folder choices, the
// pending move, clearing a project's cache or kept build, and the disk report.
#include <algorithm>
#include <array>
#include <filesystem>

#include "actions/handlers.h"
#include "actions/lookups.h"
#include "launcher/move/install_dir.h"
#include "launcher/storage/storage.h"
#include "launcher/workspace/folder_removal.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/free_space.h"

namespace kelvoranth::actions::handlers {

namespace {

namespace fs = std::filesystem;

// The data folder's own parts: a folder inside one of them is moved, copied
// or cleared together with it, so it may hold neither the data folder nor
// the cache folder.
constexpr std::array<std::string_view, 7> owned_subfolders{"repos", "target",      "previous",     "cache",
                                                           "data",  "checkpoints", "deleted-saves"};

// The names are a parameter because the install folder is tested against all seven parts, while a
// cache folder is tested against a list without "cache".
bool inside_owned_subfolder(const fs::path& folder, const fs::path& data, std::span<const std::string_view> names) {
    for (const auto name : names)
        if (workspace::is_contained(folder, data / name)) return true;
    return false;
}

// Path equality by components; "." parts and a trailing separator do not count.
bool same_folder(const fs::path& a, const fs::path& b) {
    // Looks at the text only and never at the disk: two paths that meet through a link count as
    // different.
    return a.lexically_normal().lexically_relative(b.lexically_normal()) == ".";
}

// Components, not text: /x/Kelvoranth2 does not start with /x/Kelvoranth.
bool strictly_inside(const fs::path& base, const fs::path& path) {
    // Tested before normalizing, which would fold the part away: /x/a/../b would become /x/b and
    // hide the step upwards.
    for (const auto& part : path)
        if (part == "..") return false;
    std::vector<fs::path> base_parts, path_parts;
    for (const auto& part : base.lexically_normal())
        if (!part.empty()) base_parts.push_back(part);  // a trailing separator's empty part
    for (const auto& part : path.lexically_normal())
        if (!part.empty()) path_parts.push_back(part);
    // The path must be longer, so a folder is not inside itself. The size test also has to come
    // first, because std::equal reads as many parts from path_parts as the base has. /x/base has
    // three parts with the root, and /x/base/repo has four.
    return path_parts.size() > base_parts.size() && std::equal(base_parts.begin(), base_parts.end(), path_parts.begin());
}

// Switches the data folder at once and moves no files. The default folder is stored as empty text,
// so the setting keeps meaning the default and not one fixed path.
void set_install_dir(state::LauncherState& state, const fs::path& folder) {
    auto& s = state.settings;
    s.install_dir = same_folder(folder, workspace::default_data_dir()) ? std::string() : folder.string();
    state.workspace->set_data_dir_override(s.install_dir);
    // The update checks and the time of the last project check were made for the old folder, so
    // both are dropped. If the lock cannot be had, the checks are left as they are.
    if (state.update_checks)
        if (auto checks = state.update_checks->lock(); checks) (*checks)->clear();
    state.projects_checked_at.reset();
}

// Picks one of four outcomes: nothing for the same folder, a refusal, a pending move when projects
// exist, or an immediate switch.
Answer change_install_dir(state::LauncherState& state, const fs::path& wanted) {
    const fs::path current = state.workspace->data_dir();
    if (same_folder(wanted, current)) return answer();
    // Moving the projects into one of their own folders would copy a folder
    // into itself and then remove both.
    if (inside_owned_subfolder(wanted, current, owned_subfolders))
        return refuse("Choose an install folder outside the current install folder's project and save folders.");
    if (workspace::has_repos(current)) {
        // Holds the old folder first and the wanted one second. The settings and the workspace
        // stay on the old folder until ConfirmMove is answered.
        state.pending_move = std::pair{current, wanted};
        return answer();
    }
    set_install_dir(state, wanted);
    return answer();
}

// Gives the sentence to refuse with, or none when the folder is acceptable. It is asked when a
// cache folder is chosen and again before a cache is cleared.
std::optional<std::string> cache_folder_refusal(const state::LauncherState& state, const fs::path& cache) {
    const fs::path data = state.workspace->data_dir();
    // The cache folder's own name is where it belongs by default.
    constexpr std::array<std::string_view, 6> kept{"repos", "target",      "previous",
                                                   "data",  "checkpoints", "deleted-saves"};
    // A chosen saves folder can lie outside the data folder, where the name list would not find
    // it, so it is tested separately.
    const auto saves = state.workspace->saves_dir_override();
    if (inside_owned_subfolder(cache, data, kept) || (saves && workspace::is_contained(cache, *saves)))
        return "Choose a cache folder outside the install folder's project and save folders.";
    return std::nullopt;
}

// Decides the root that is cleared: the cache folder, which may lie anywhere, or "previous" in the
// data folder.
enum class ClearKind { cache, previous };

// Removes one project's folder below the chosen root. Every check comes before the removal,
// because the contents do not come back: no running job, a usable slug, a folder in the right
// place, and a cache root away from clones and saves.
Answer clear_project_folder(state::LauncherState& state, const std::string& repo, ClearKind kind) {
    if (auto busy = refuse_while_busy(state, "Wait until the current job finishes."); !busy)
        return refuse(std::move(busy.error()));
    auto slug = workspace::checked_slug(repo);
    if (!slug) return refuse(std::move(slug.error()));
    const fs::path data = state.workspace->data_dir();
    const fs::path root = kind == ClearKind::cache ? state.workspace->cache_dir() : data / "previous";
    const fs::path folder = root / *slug;
    // A cache folder only has to lie below its own root. A kept build must lie in the data folder
    // but neither be nor lie in its "data" part, where the builds' saves are. With /x/K as data
    // folder, /x/K/previous/owner_game passes and /x/K/data/owner_game does not.
    const bool contained = kind == ClearKind::cache
                               ? strictly_inside(root, folder)
                               : strictly_inside(data, folder) && !strictly_inside(data / "data", folder) &&
                                     !same_folder(data / "data", folder);
    if (!contained) return refuse("That folder is outside the install folder.");
    // A cache folder set inside the projects' clones or saves (by an older
    // version, or by hand) would make this remove a clone or a save.
    if (kind == ClearKind::cache && cache_folder_refusal(state, root))
        return refuse(
            "The cache folder lies inside the install folder's project or save folders, so nothing was "
            "cleared. Choose another cache folder in Settings › Storage.");
    std::error_code ec;
    // A folder that is not there counts as cleared, so repeating the action succeeds.
    if (!fs::exists(folder, ec)) return answer();
    if (auto removed = workspace::remove_folder_retrying(folder, [](std::string_view) {}); !removed)
        return refuse("Could not clear it: " + removed.error());
    return answer();
}

}  // namespace

Answer handle(Context& c, ChooseInstallDir& a) {
    if (auto busy = refuse_while_busy(c.state); !busy) return refuse(std::move(busy.error()));
    // The player picks the parent: choosing /x makes /x/Kelvoranth the install folder.
    return change_install_dir(c.state, fs::path(a.path) / "Kelvoranth");
}

Answer handle(Context& c, UseDefaultInstallDir&) { return change_install_dir(c.state, workspace::default_data_dir()); }

Answer handle(Context& c, ChooseCacheDir& a) {
    if (auto busy = refuse_while_busy(c.state); !busy) return refuse(std::move(busy.error()));
    const std::string text(workspace::trim_unicode(a.path));
    // Blank text skips the check, as it names no folder, and has the same effect as
    // UseDefaultCacheDir.
    if (!text.empty())
        if (auto refusal = cache_folder_refusal(c.state, text)) return refuse(std::move(*refusal));
    // The setting and the running workspace must hold the same text; changing one alone would
    // leave them pointing at different folders.
    c.state.settings.cache_dir = text;
    c.state.workspace->set_cache_dir_override(text);
    return answer();
}

Answer handle(Context& c, UseDefaultCacheDir&) {
    if (auto busy = refuse_while_busy(c.state); !busy) return refuse(std::move(busy.error()));
    c.state.settings.cache_dir.clear();
    c.state.workspace->set_cache_dir_override("");
    return answer();
}

Answer handle(Context& c, ChooseSavesDir& a) {
    if (auto busy = refuse_while_busy(c.state); !busy) return refuse(std::move(busy.error()));
    // Trimmed before it is stored, so blank text becomes empty and means the default saves folder.
    c.state.settings.saves_dir = std::string(workspace::trim_unicode(a.path));
    c.state.workspace->set_saves_dir_override(c.state.settings.saves_dir);
    return answer();
}

Answer handle(Context& c, UseDefaultSavesDir&) {
    if (auto busy = refuse_while_busy(c.state); !busy) return refuse(std::move(busy.error()));
    c.state.settings.saves_dir.clear();
    c.state.workspace->set_saves_dir_override("");
    return answer();
}

Answer handle(Context& c, ConfirmMove& a) {
    if (auto busy = refuse_while_busy(c.state); !busy) return refuse(std::move(busy.error()));
    // Only "move" with a move pending starts the copying. The same answer with nothing pending
    // falls through and changes nothing.
    if (a.answer == "move" && c.state.pending_move) {
        if (auto moved = move::move_pending_projects(c.state); !moved) return refuse(std::move(moved.error()));
        return answer();
    }
    // The pending move is taken out whatever the answer was. "keep" then switches to the new
    // folder and leaves the projects where they are; any other answer drops the request and stays
    // on the old one.
    auto pending = std::exchange(c.state.pending_move, std::nullopt);
    if (pending && a.answer == "keep") set_install_dir(c.state, pending->second);
    return answer();
}

Answer handle(Context& c, ClearCache& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // Passes on the repository text of the project that was found, not the text the page sent.
    return clear_project_folder(c.state, project->repo, ClearKind::cache);
}

Answer handle(Context& c, ClearPrevious& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    return clear_project_folder(c.state, project->repo, ClearKind::previous);
}

Answer handle(Context& c, StorageScan&) {
    const fs::path data = c.state.workspace->data_dir();
    const auto projects = all_projects(c.state);
    // Built in the order of the projects, because the report is matched to them by position below.
    std::vector<std::string> slugs;
    slugs.reserve(projects.size());
    for (const auto& project : projects) slugs.push_back(workspace::slug(project.repo));
    auto report = storage::storage_report(data, c.state.workspace->cache_dir(), slugs);
    // Stops at the shorter of the two lists, so a report with fewer or more rows than projects is
    // never read past its end.
    for (std::size_t i = 0; i < report.projects.size() && i < projects.size(); ++i) {
        report.projects[i].repo = projects[i].repo;
        report.projects[i].label = projects[i].name;
    }
    // Measured on the data folder's drive; a cache folder on another drive is not reflected in
    // this number.
    report.free_bytes = platform::drive_free_bytes(data);
    return answer(json::to_value(report));
}

}  // namespace kelvoranth::actions::handlers
