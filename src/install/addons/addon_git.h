#pragma once
// install/addons/addon_git.h: the git side of an add-on: its source cloned
// and held at the pinned commit, and its patches committed onto a branch of
// their own in a project's clone ("kelvoranth/<id>"), reused when it is
// already there. Caller's thread; each call blocks until its git commands
// end, each command bounded by a time limit (the add-on actions run them
// while they hold the state lock) and never prompting.

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "install/addons/addon.h"
#include "install/git_quiet.h"
#include "install/tools.h"
#include "records/project_launch.h"

namespace kelvoranth::addons {

namespace fs = std::filesystem;

// Clone and fetch reach the network; the other commands stay on this machine.
inline constexpr std::chrono::seconds source_fetch_time_limit{120};

struct AddonGit {
    const records::ToolState& tools;
    install::GitAccess access;
    install::QuietLimit local_limit = install::state_lock_time_limit;
    install::QuietLimit network_limit = source_fetch_time_limit;
};

// "kelvoranth/<id>".
[[nodiscard]] std::string addon_branch(std::string_view id);

// Makes `folder` a clone of the add-on's source (cloning when it has no
// ".git" folder yet), fetches, and checks the pinned commit out detached.
[[nodiscard]] std::expected<fs::path, std::string> checkout_detached(const Addon& addon, const fs::path& folder,
                                                                     const AddonGit& git);

// Turns the add-on on in git: refuses a clone with uncommitted changes,
// records what the clone is on, then (for an add-on with patches) checks
// out its branch when it already holds commits, else makes the branch and
// applies the source's ".patch" files in name order as commits by
// "Kelvoranth". A series that does not apply is undone: the clone is back
// on what it was on and the new branch is gone. `prior` and `added_args`
// are left empty for the caller.
[[nodiscard]] std::expected<records::Applied, std::string> apply_addon(const fs::path& clone, const Addon& addon,
                                                                       const fs::path& source, const AddonGit& git);

}  // namespace kelvoranth::addons
