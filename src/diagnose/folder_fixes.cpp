/*
 * Finds a complete game folder for the plan and empties a project's shader cache. The search
 * collects candidates from the chosen folder, the likely places and the drive roots, then takes
 * the first that passes the file test. The clearing checks where the folder lies and what it is
 * before it deletes anything, removes the entries one by one and lists the folder again before it
 * reports success. Links are judged by themselves, not by what they point to.
 */
#include "diagnose/folder_fixes.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <optional>
#include <system_error>

#include "install/game_files.h"
#include "launcher/drives/drives.h"

namespace kelvoranth::diagnose {
namespace {

// The metadata of the path itself (a link is not followed) says folder.
bool is_folder(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && status.type() == fs::file_type::directory;
}

// Drops "." and the empty part a trailing slash leaves, so "cache/./a/" and "cache/a" give the
// same list.
std::vector<fs::path> named_parts(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const fs::path& part : path)
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

// Counts in decimal megabytes: 12,345,678 bytes read as 12.3 MB.
FixResult cleared(std::uint64_t freed, const fs::path& folder) {
    return fmt::format("Cleared {:.1f} MB from {} and checked it is empty; the next Play fills it again.",
                       static_cast<double>(freed) / 1'000'000.0, folder.string());
}

// Removes one entry of the cache folder and answers the bytes it held. A
// link goes by itself: unlinking never reaches its target.
std::expected<std::uint64_t, std::string> remove_entry(const fs::path& path, const fs::file_status& status) {
    // Must be measured before the removal, as nothing is left to measure afterwards. A link counts
    // as 0 bytes.
    const std::uint64_t size = folder_tree_bytes(path);
    std::error_code ec;
    if (status.type() == fs::file_type::directory) {
        fs::remove_all(path, ec);
    } else {
        fs::remove(path, ec);
    }
    if (ec) return std::unexpected(fmt::format("Could not delete {}: {}", path.string(), ec.message()));
    return size;
}

}  // namespace

// Compares the text of the paths and never touches the disk. With base "data/cache",
// "data/cache/a" is inside, while the base itself and "data/cache2" are not, because whole parts
// are compared.
bool path_strictly_inside(const fs::path& base, const fs::path& path) {
    // "cache/../saves" begins with "cache" yet leads out of it, so any ".." is refused before the
    // parts are compared.
    for (const fs::path& part : path)
        if (part == "..") return false;
    const std::vector<fs::path> base_parts = named_parts(base);
    const std::vector<fs::path> path_parts = named_parts(path);
    // The size test also keeps `std::equal` from reading past the end of the shorter list, so it
    // has to stay first.
    return path_parts.size() > base_parts.size() && std::equal(base_parts.begin(), base_parts.end(), path_parts.begin());
}

// Adds up file sizes recursively. Whatever cannot be read counts as 0, so the sum may come out low
// but never stops a deletion. Links are not followed, so they cannot lead the recursion in a
// circle.
std::uint64_t folder_tree_bytes(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return 0;
    if (status.type() == fs::file_type::regular) {
        const std::uintmax_t size = fs::file_size(path, ec);
        return ec ? 0 : size;
    }
    if (status.type() != fs::file_type::directory) return 0;
    std::uint64_t total = 0;
    fs::directory_iterator it(path, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) total += folder_tree_bytes(it->path());
    return total;
}

// Reads the whole listing before anything is changed, since deleting during the iteration would
// leave it unspecified what the iterator still sees. A listing broken off by an error is not
// handed out as if it were complete.
std::expected<std::vector<fs::directory_entry>, std::string> list_folder(const fs::path& path) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) return std::unexpected(fmt::format("Could not list {}: {}", path.string(), ec.message()));
    return entries;
}

FixResult find_game_files(jobs::JobSettings& plan, const FixLog& log, const std::vector<fs::path>& drive_roots) {
    const fs::path chosen(plan.game_dir);
    // False for an empty path too, so both uses of the chosen folder below are then skipped.
    const bool chosen_is_folder = is_folder(chosen);
    if (chosen_is_folder) {
        const std::vector<std::string_view> missing = install::missing_game_files(chosen);
        if (!missing.empty()) log(fmt::format("Not in the chosen folder: {}.", fmt::join(missing, ", ")));
    }
    // Without a chosen folder the search has no starting place to name.
    if (chosen.empty())
        log("Searching for the game files on every drive.");
    else
        log(fmt::format("Searching for the game files from {} onwards.", chosen.string()));

    // Every drive is searched even when the chosen folder already had a hit:
    // the candidates are only weighed once all of them are known.
    const install::FolderTest complete = [](const fs::path& folder) { return install::holds_all_game_files(folder); };
    // The order is the preference: the chosen folder first, then the likely places, then the
    // drives in the order given.
    std::vector<fs::path> candidates;
    if (chosen_is_folder)
        if (auto hit = install::search_game_program(chosen, 3, complete)) candidates.push_back(std::move(*hit));
    if (auto hit = install::game_folder_candidates(chosen, drive_roots)) candidates.push_back(std::move(*hit));
    for (const fs::path& root : drive_roots)
        if (auto hit = install::search_game_program(root, 3, complete)) candidates.push_back(std::move(*hit));

    for (const fs::path& candidate : candidates) {
        // The likely places were searched without the `complete` test, so their hit may lack
        // files. If it does, the next candidate gets its turn.
        if (!install::holds_all_game_files(candidate)) continue;
        // The plan changes only here, so a failed search leaves the player's choice as it was.
        plan.game_dir = candidate.string();
        log(fmt::format("Every required file is in {}.", plan.game_dir));
        return fmt::format("Found the game in {} and checked every required file.", plan.game_dir);
    }
    return std::unexpected(std::string("No folder with every required game file was found. Choose it with Browse."));
}

FixResult find_game_files(jobs::JobSettings& plan, const FixLog& log) {
    return find_game_files(plan, log, drives::drive_roots());
}

FixResult clear_shader_cache(std::string_view repo, const workspace::Workspace& workspace) {
    const fs::path root = workspace.cache_dir();
    const fs::path folder = workspace.project_cache_dir(repo);
    // Checked before anything else, because a project name that led to the cache root itself would
    // otherwise empty every project's cache.
    if (!path_strictly_inside(root, folder))
        return std::unexpected(
            fmt::format("{} is not inside the cache folder {}; nothing was deleted.", folder.string(), root.string()));

    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    // Tested before `ec`, because a missing path may set the error code as well. A folder that is
    // not there is already clear and counts as success with 0 bytes.
    if (status.type() == fs::file_type::not_found) return cleared(0, folder);
    if (ec) return std::unexpected(fmt::format("Could not read {}: {}", folder.string(), ec.message()));
    // A link in place of the folder ends here, so the contents of its target are never deleted.
    if (status.type() != fs::file_type::directory)
        return std::unexpected(fmt::format("{} is not a folder; nothing was deleted.", folder.string()));

    auto listing = list_folder(folder);
    if (!listing) return std::unexpected(std::move(listing.error()));
    std::uint64_t freed = 0;
    for (const fs::directory_entry& entry : *listing) {
        const fs::path path = folder / entry.path().filename();
        const fs::file_status entry_status = fs::symlink_status(path, ec);
        // Gone since the listing (the game's own cleanup): nothing to remove.
        if (entry_status.type() == fs::file_type::not_found) continue;
        if (ec) return std::unexpected(fmt::format("Could not read {}: {}", path.string(), ec.message()));
        auto size = remove_entry(path, entry_status);
        // The first entry that cannot be deleted ends the work; those removed before it stay
        // removed.
        if (!size) return std::unexpected(std::move(size.error()));
        freed += *size;
    }

    // Something may have written to the folder during the deletion, so a second listing has to
    // confirm the claim that it is empty.
    auto left = list_folder(folder);
    if (!left) return std::unexpected(std::move(left.error()));
    if (!left->empty())
        return std::unexpected(
            fmt::format("{} item(s) are still in {} after clearing it.", left->size(), folder.string()));
    return cleared(freed, folder);
}

}  // namespace kelvoranth::diagnose
