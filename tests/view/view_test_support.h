#pragma once
// Shared by the view's tests: a launcher state over a temporary workspace
// (the state bench), and small writers for the files a view reads.

#include <filesystem>
#include <string>
#include <string_view>

#include "state/state_bench.h"
#include "view/view.h"

namespace kelvoranth::view::testing_support {

using state::testing_support::project_of;
using state::testing_support::StateBench;
using state::testing_support::write_file;

// A project whose archive program is a real file of the clone: installed,
// standalone and runnable.
inline records::Project installed_archive_project(const state::LauncherState& state, std::string repo) {
    records::Project project = project_of(std::move(repo));
    project.archive_exe = records::TextPath::from_text("game.bin").value();
    write_file(state.workspace->repo_dir(project.repo) / "game.bin", "MZ");
    return project;
}

// The install record beside a build that names no program: installed.
inline void mark_installed(const state::LauncherState& state, std::string_view repo) {
    write_file(state.workspace->target_dir(repo) / "torvelin-rust.json", "{}");
}

inline void set_list(state::LauncherState& state, state::ProjectList::Status status,
                     std::vector<records::Project> items = {}, std::string error = {}) {
    auto held = *state.project_list->lock();
    held->status = status;
    held->items = std::move(items);
    held->error = std::move(error);
}

}  // namespace kelvoranth::view::testing_support
