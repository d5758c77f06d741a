#pragma once
// view/project_row.h: one project of the list as the window shows it.
// Caller holds the state lock; inside, the update-check map, the play
// statistics, the reported-needs cache, the PC profile (once per view) and
// the project's build record are each locked briefly, one at a time. May start the
// project's update check.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "launcher/state/launcher_state.h"
#include "launcher/workspace/workspace.h"
#include "records/known_problems.h"
#include "records/pc_summary.h"
#include "records/project.h"
#include "view/reported_needs.h"
#include "view/row_records.h"
#include "view/status/build_files.h"

namespace kelvoranth::view {

// The build and kept-build folders that exist, listed once per view: most
// listed projects have neither, and one listing is cheaper than a look per row.
// Listed through `files` when given (kept while the folders stand unchanged).
struct BuildFolders {
    std::filesystem::path data_dir;
    std::shared_ptr<const status::FolderNames> targets =
        std::make_shared<status::FolderNames>();  // under data_dir/target
    std::shared_ptr<const status::FolderNames> previous =
        std::make_shared<status::FolderNames>();  // under data_dir/previous

    [[nodiscard]] static BuildFolders list(const workspace::Workspace& folders, status::BuildFiles* files = nullptr);
};

// What every row of one view reads alike, gathered once for the view: the
// build folders, the PC as the advice and the commit check judge it, and the
// built-in known-problems manifest. Rows of one view then take no PC lock and
// parse nothing that all of them share. The build folders' files are read
// through `files` when given (the view's memory), else afresh.
struct RowInputs {
    BuildFolders builds;
    records::PcSummary pc;
    std::optional<double> commit_limit_gb;
    const std::expected<known_problems::KnownProblemsManifest, std::string>* manifest = nullptr;
    status::BuildFiles* files = nullptr;

    [[nodiscard]] static RowInputs gather(const state::LauncherState& state, BuildFolders builds,
                                          status::BuildFiles* files = nullptr);
};

[[nodiscard]] ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported,
                                           const RowInputs& inputs, const records::Project& project);
// The same over a project the caller no longer needs: its texts move into the row.
[[nodiscard]] ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported,
                                           const RowInputs& inputs, records::Project&& project);
// One row on its own: the inputs are gathered for it alone.
[[nodiscard]] ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported,
                                           const BuildFolders& builds, const records::Project& project);

// A time in seconds since 1970 as local "YYYY-MM-DD HH:MM"; none when it
// cannot be converted.
[[nodiscard]] std::optional<std::string> local_minute_text(std::uint64_t seconds);

}  // namespace kelvoranth::view
