#pragma once
// view/status/project_status.h: the pending update of an installed git
// project. Caller holds the state lock; job records are locked one at a
// time (the project's build, then the main job).

#include <optional>
#include <string>

#include "launcher/state/launcher_state.h"
#include "records/project.h"
#include "view/status/build_files.h"

namespace kelvoranth::status {

// A project with neither a chosen nor an archive program.
[[nodiscard]] bool is_git_project(const records::Project& project) noexcept;

// The newer version waiting for an installed git project, or none: the
// newest commit its update check found, when the installed build was made
// from another one and the player did not put that version off. None while
// its build or the main job works on it. The build folder's files are read
// through `files` when given, else afresh.
[[nodiscard]] std::optional<std::string> installed_build_source(
    const state::LauncherState& state, const records::Project& project, BuildFiles* files = nullptr);

}  // namespace kelvoranth::status
