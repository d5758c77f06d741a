#pragma once
// install/own_launcher_choice.h: what counts as a project's own launcher
// (the separate program some projects publish beside their build): which
// release asset is one, which program in a build folder is one, and the
// short label a launcher is named by. Pure functions of their arguments
// and of what they read from disk; any thread; nothing is written or logged.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/releases/release_listing.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The name, in ASCII lower case, holds "launcher" and none of "setup",
// "install", "update", "crash" or "helper" (so installers, updaters and
// crash reporters are not launchers).
[[nodiscard]] bool is_own_launcher_name(std::string_view name);

// The launcher among a release's assets: an own-launcher name that suits a
// Windows PC and is not `pass_over` (the asset the build itself came from);
// the first ".exe" among them, else the first (an archive). None without one.
[[nodiscard]] std::optional<releases::ReleaseAsset> pick_own_launcher_asset(
    std::span<const releases::ReleaseAsset> assets, std::optional<std::string_view> pass_over);

// The launcher a release offers a build folder: the asset the build itself
// came from (named by the folder's release.json) is passed over.
[[nodiscard]] std::optional<releases::ReleaseAsset> offered_own_launcher(std::span<const releases::ReleaseAsset> assets,
                                                                         const fs::path& build_folder);

// The launcher program in the build folder: the recorded one while it is a
// file inside the folder, else the shallowest launcher-named ".exe" of the
// walk below (ties go to the smaller path). `game` is never the answer.
[[nodiscard]] std::optional<fs::path> find_own_launcher_program(const fs::path& build_folder,
                                                                const std::optional<fs::path>& game);

struct OwnLauncherCandidate {
    std::size_t depth = 0;
    fs::path path;
    friend bool operator==(const OwnLauncherCandidate&, const OwnLauncherCandidate&) = default;
};

// The deepest folder level the walk reads: the build folder is level 0.
inline constexpr std::size_t own_launcher_walk_depth = 4;

// Adds the launcher-named ".exe" entries of `folder` and of its sub-folders
// down to the walk's depth. Links are candidates but never entered, and the
// build tool's own folders (deps, build, incremental, .fingerprint) are
// passed over; what cannot be listed or read adds nothing.
void collect_own_launcher_candidates(const fs::path& folder, std::size_t depth, const std::optional<fs::path>& game,
                                     std::vector<OwnLauncherCandidate>& list);

// The label of a launcher's path or file name: the part of its stem before
// the first space, "-" or "_" when that part names a launcher, else the
// whole stem ("ProjLauncher-1.2.0-win64.zip" gives "ProjLauncher",
// "Proj_launcher.exe" gives "Proj_launcher"). Empty without a file name.
[[nodiscard]] std::string own_launcher_label(std::string_view text);

}  // namespace kelvoranth::install
