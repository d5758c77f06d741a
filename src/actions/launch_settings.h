#pragma once
// actions/launch_settings.h: a project's own launch settings in the
// settings' `project_launch` map, keyed by `repo_key`. Caller holds the state lock.

#include <string>
#include <string_view>

#include "launcher/state/launcher_state.h"
#include "records/project_launch.h"

namespace kelvoranth::actions {

// The project's entry, made with the defaults when missing (listed or not).
records::ProjectLaunch& project_launch_mut(state::LauncherState& state, std::string_view repo);

// The project's own switch text (argument text) when it has one, else the
// settings' global one.
[[nodiscard]] std::string effective_switches(const state::LauncherState& state, std::string_view repo);
[[nodiscard]] std::string effective_launch_args(const state::LauncherState& state, std::string_view repo);

// Removes the entry when it holds nothing but defaults (script options aside).
void prune_project_launch(state::LauncherState& state, std::string_view repo);

// 1-200 bytes of ASCII letters, digits, ".", "-", "_", "/"; not starting with
// "-" or "/", not ending with "." or "/" or ".lock"; no ".." and no "//".
[[nodiscard]] bool is_valid_branch_name(std::string_view name) noexcept;

}  // namespace kelvoranth::actions
