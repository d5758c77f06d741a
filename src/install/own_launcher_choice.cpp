/*
 * Finds a project's own launcher, either among the files of a release or as a program in the build
 * folder, and shortens its name to a label. Both searches share one name test, so a download and a
 * program on disk are judged alike. For releases, the asset already recorded as installed is
 * passed over. On disk, a valid record decides at once; otherwise a depth-limited walk gathers
 * candidates and the shallowest wins.
 */
#include "install/own_launcher_choice.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "download/release_files.h"
#include "install/own_launcher_record.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/utf8_text.h"
#include "records/release.h"
#include "records/remote_text.h"

namespace kelvoranth::install {
namespace {

using workspace::ascii_lower;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The extension after the last dot, when that dot is not the first character,
// is three letters spelling "exe" in any case.
bool has_exe_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return ascii_lower(name.substr(dot + 1)) == "exe";
}

// The build tool's folders: many files, never a launcher.
bool is_build_tool_folder(std::string_view name) {
    const std::string lower = ascii_lower(name);
    return lower == "deps" || lower == "build" || lower == "incremental" || lower == ".fingerprint";
}

// A path that cannot be resolved, such as one that does not exist, is compared as given.
fs::path resolved_or_same(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

// Both sides are resolved first, so another spelling of the path or a link to the game still
// counts as the game. Without a known game nothing is excluded.
bool is_game_program(const fs::path& entry, const std::optional<fs::path>& game) {
    return game && resolved_or_same(entry) == resolved_or_same(*game);
}

// The recorded program, when it stays inside the build folder and is a file
// there: an absolute path, a ".." part or a link that leads out is ignored.
std::optional<fs::path> recorded_program(const fs::path& build_folder) {
    const std::optional<OwnLauncherRecord> record = read_own_launcher_record(build_folder);
    if (!record) return std::nullopt;
    const fs::path program = record->program.path();
    // Joining a rooted path with "/" could discard the build folder, so such paths are refused
    // before the join.
    if (program.empty() || program.has_root_path()) return std::nullopt;
    if (std::ranges::any_of(program, [](const fs::path& part) { return part == ".."; })) return std::nullopt;
    const fs::path full = build_folder / program;
    std::error_code ec;
    // is_regular_file follows links, so a link can pass it; the containment test is still needed.
    if (!fs::is_regular_file(full, ec) || !workspace::is_contained(full, build_folder)) return std::nullopt;
    return full;
}

}  // namespace

// The refused words count anywhere in the name: "GameLauncher.exe" passes, while
// "LauncherSetup.exe" and "launcher_updater.exe" do not.
bool is_own_launcher_name(std::string_view name) {
    static constexpr std::array<std::string_view, 5> refused{"setup", "install", "update", "crash", "helper"};
    const std::string lower = ascii_lower(name);
    return contains(lower, "launcher") &&
           std::ranges::none_of(refused, [&](std::string_view word) { return contains(lower, word); });
}

// The first matching .exe wins even when another kind of file stands before it; the first other
// match is returned only if no .exe turns up.
std::optional<releases::ReleaseAsset> pick_own_launcher_asset(std::span<const releases::ReleaseAsset> assets,
                                                              std::optional<std::string_view> pass_over) {
    const releases::ReleaseAsset* first = nullptr;
    for (const releases::ReleaseAsset& asset : assets) {
        // This comparison is exact, unlike the name tests below, which ignore case.
        if (pass_over && asset.name == *pass_over) continue;
        if (!is_own_launcher_name(asset.name) || !download::is_windows_asset_name(asset.name)) continue;
        if (ascii_lower(asset.name).ends_with(".exe")) return asset;
        if (first == nullptr) first = &asset;
    }
    if (first == nullptr) return std::nullopt;
    return *first;
}

std::optional<releases::ReleaseAsset> offered_own_launcher(std::span<const releases::ReleaseAsset> assets,
                                                           const fs::path& build_folder) {
    const std::optional<release::Record> installed = release::read_record_file(build_folder);
    // With no record to read, no asset is passed over.
    if (!installed) return pick_own_launcher_asset(assets, std::nullopt);
    return pick_own_launcher_asset(assets, installed->asset);
}

void collect_own_launcher_candidates(const fs::path& folder, std::size_t depth, const std::optional<fs::path>& game,
                                     std::vector<OwnLauncherCandidate>& list) {
    // The build folder itself is depth 0, and folders at exactly the limit are still read.
    if (depth > own_launcher_walk_depth) return;
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) return;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        // A listing that breaks off ends this folder only; candidates already in the list stay.
        if (ec) return;
        const fs::directory_entry& entry = *entries;
        std::error_code type_error;
        // The entry's own type is read without following links, so a linked folder is not entered
        // and cannot lead the walk in a circle.
        const fs::file_status own = entry.symlink_status(type_error);
        if (type_error) continue;
        const std::string name = entry.path().filename().string();
        if (fs::is_directory(own)) {
            if (!is_build_tool_folder(name)) collect_own_launcher_candidates(entry.path(), depth + 1, game, list);
            continue;
        }
        if (!records::remote_text::is_valid_utf8(name) || !is_own_launcher_name(name)) continue;
        if (!has_exe_extension(name) || is_game_program(entry.path(), game)) continue;
        list.push_back({depth, entry.path()});
    }
}

std::optional<fs::path> find_own_launcher_program(const fs::path& build_folder, const std::optional<fs::path>& game) {
    // The recorded program is taken without the name test or the comparison with the game, which
    // apply only to the walk.
    if (std::optional<fs::path> recorded = recorded_program(build_folder)) return recorded;
    std::vector<OwnLauncherCandidate> found;
    collect_own_launcher_candidates(build_folder, 0, game, found);
    if (found.empty()) return std::nullopt;
    // Equal depths are settled by path, so the choice does not depend on the order the folder is
    // listed in. The list must not be empty here, since the result is dereferenced.
    const auto best = std::ranges::min_element(found, [](const OwnLauncherCandidate& a, const OwnLauncherCandidate& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.path < b.path;
    });
    return best->path;
}

// "bin/MyLauncher-v1.2.exe" loses its folder and extension, then is cut at the hyphen to
// "MyLauncher".
std::string own_launcher_label(std::string_view text) {
    const std::string name = fs::path(text).filename().string();
    if (name.empty()) return {};
    const std::size_t dot = name.rfind('.');
    // A name whose only dot comes first, such as ".launcher", is kept whole, as cutting there
    // would leave nothing.
    const bool whole = name == ".." || dot == std::string::npos || dot == 0;
    const std::string stem =
        platform::lossy_utf8(whole ? std::string_view(name) : std::string_view(name).substr(0, dot));
    const std::size_t cut = stem.find_first_of(" -_");
    // The cut is made only if "launcher" is in the part kept: "My Launcher" would shrink to "My",
    // so it stays whole.
    if (cut != std::string::npos && contains(ascii_lower(stem.substr(0, cut)), "launcher")) return stem.substr(0, cut);
    return stem;
}

}  // namespace kelvoranth::install
