/*
 * Decides by file names whether a folder holds the game, and finds such a folder by walking
 * directories to a limited depth or by moving a remembered path onto other roots. The walk tests a
 * folder before its children and stops at the first hit, so the order of roots and directory
 * entries decides which of several copies is returned. When accept refuses a folder that holds the
 * program, the walk still goes on below it.
 */
#include "install/game_files.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "launcher/drives/drives.h"

namespace kelvoranth::install {
namespace {

bool is_file(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // Whatever exists and is not a directory counts; a link whose target is gone reports
    // not_found.
    return !ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory;
}

std::string full_lower(const std::string& name) {
    std::string out;
    icu::UnicodeString::fromUTF8(name).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

bool is_skipped_name(const std::string& name) {
    static constexpr std::array<std::string_view, 10> system_folders = {
        "system",  "windows",     "appdata",      "library",       "private",
        "volumes", "programdata", "applications", "program files", "program files (x86)",
    };
    const std::string lower = full_lower(name);
    if (lower.starts_with('$') || lower.starts_with('.')) return true;
    return std::find(system_folders.begin(), system_folders.end(), lower) != system_folders.end();
}

}  // namespace

std::vector<std::string_view> missing_game_files(const fs::path& folder) {
    std::vector<std::string_view> missing;
    for (const std::string_view name : required_game_files)
        if (!is_file(folder / name)) missing.push_back(name);
    return missing;
}

bool holds_all_game_files(const fs::path& folder) { return missing_game_files(folder).empty(); }

std::optional<fs::path> search_game_program(const fs::path& root, std::uint32_t depth, const FolderTest& accept) {
    if (is_file(root / game_program_file) && accept(root)) return root;
    if (depth == 0) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    // A folder that cannot be opened, or an error while stepping, ends this listing only; the
    // caller's loop goes on with the next sibling.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        if (is_skipped_name(entry.filename().string())) continue;
        std::error_code type_ec;
        // symlink_status looks at the link itself, so a linked directory is skipped and cannot
        // lead the walk in a circle.
        if (it->symlink_status(type_ec).type() != fs::file_type::directory || type_ec) continue;
        if (drives::is_system_root(entry)) continue;
        if (auto found = search_game_program(entry, depth - 1, accept)) return found;
    }
    return std::nullopt;
}

std::optional<fs::path> game_folder_candidates(const fs::path& remembered, const std::vector<fs::path>& roots) {
    if (!remembered.has_root_directory()) return std::nullopt;
    const auto mount = drives::mount_root_of(remembered);
    // With the mount root /mnt/old, /mnt/old/Games/X leaves Games/X, which under the root /mnt/new
    // becomes /mnt/new/Games/X.
    const fs::path rest = remembered.lexically_relative(mount ? mount->root : fs::path("/"));
    fs::path cleaned;
    for (const fs::path& part : rest)
        if (!part.empty() && part != ".") cleaned /= part;
    if (cleaned.empty()) return std::nullopt;
    for (const fs::path& root : roots) {
        const fs::path candidate = root / cleaned;
        if (is_file(candidate / game_program_file)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> game_folder_candidates(const fs::path& remembered) {
    return game_folder_candidates(remembered, drives::drive_roots());
}

std::optional<fs::path> search_every_drive(const std::vector<fs::path>& roots, const FolderTest& accept) {
    // Depth 3 tests the root and three levels below it: a/b/c is tested, a/b/c/d is not.
    for (const fs::path& root : roots)
        if (auto found = search_game_program(root, 3, accept)) return found;
    return std::nullopt;
}

}  // namespace kelvoranth::install
