#pragma once
// view/project_row.h: one project of the list as the window shows it.
// Caller holds the state lock; inside, the update-check map, the play
// statistics, the reported-needs cache, the PC profile and the project's
// build record are each locked briefly, one at a time. May start the
// project's update check.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "launcher/state/launcher_state.h"
#include "launcher/workspace/workspace.h"
#include "records/project.h"
#include "view/reported_needs.h"
#include "view/row_records.h"

namespace kelvoranth::view {

// The build and kept-build folders that exist, listed once per view: most
// listed projects have neither, and one listing is cheaper than a look per row.
struct BuildFolders {
    std::filesystem::path data_dir;
    std::set<std::string, std::less<>> targets;   // slugs under data_dir/target
    std::set<std::string, std::less<>> previous;  // slugs under data_dir/previous

    [[nodiscard]] static BuildFolders list(const workspace::Workspace& folders);
};

[[nodiscard]] ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported,
                                           const BuildFolders& builds, const records::Project& project);

// A time in seconds since 1970 as local "YYYY-MM-DD HH:MM"; none when it
// cannot be converted.
[[nodiscard]] std::optional<std::string> local_minute_text(std::uint64_t seconds);

}  // namespace kelvoranth::view
