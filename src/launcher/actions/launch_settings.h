#pragma once
// launcher/actions/launch_settings.h: a project's own launch settings in the
// settings' `project_launch` map, keyed by `repo_key`. Caller holds the state lock.

#include <span>
#include <string>
#include <string_view>

#include "launcher/state/launcher_state.h"
#include "records/project_launch.h"

namespace kelvoranth::actions {

// The project's entry, made with the defaults when missing (listed or not).
records::ProjectLaunch& project_launch_mut(state::LauncherState& state, std::string_view repo);

// Removes the entry when it holds nothing but defaults (script options aside).
void prune_project_launch(state::LauncherState& state, std::string_view repo);

// 1-200 bytes of ASCII letters, digits, ".", "-", "_", "/"; not starting with
// "-" or "/", not ending with "." or "/" or ".lock"; no ".." and no "//".
[[nodiscard]] bool is_valid_branch_name(std::string_view name) noexcept;

// Drops every line that sets one of the names, then appends NAME=1 (or =0) for each.
[[nodiscard]] std::string replace_env_lines(std::string_view text, std::span<const std::string_view> names, bool on);

}  // namespace kelvoranth::actions
