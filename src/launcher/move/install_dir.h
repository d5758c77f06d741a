#pragma once
// launcher/move/install_dir.h: choosing a new install folder and starting the
// move of the installed projects into it. Page-command workers, with the
// state lock held; the move itself runs on a detached thread (projects_move.h).

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::move {

// Equal component by component: a trailing or doubled separator makes no
// difference, names compare byte for byte.
[[nodiscard]] bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// Why `to` cannot receive the projects of `from`: it lies inside one of the
// moved folders, so the move would copy a folder into itself and then remove
// both. None when it can.
[[nodiscard]] std::optional<std::string> move_target_refusal(const std::filesystem::path& from,
                                                             const std::filesystem::path& to);

// The same folder: nothing. A current folder with installed projects: the
// pending move (current, chosen), replacing an earlier one. Otherwise the
// folder applies at once. Refuses a folder inside the moved folders.
[[nodiscard]] std::expected<void, std::string> request_install_dir(state::LauncherState& state,
                                                                   const std::filesystem::path& folder);

// Makes the folder the install folder (the default one is stored as the empty
// text), drops every update check and makes the project checks due.
void apply_install_dir(state::LauncherState& state, const std::filesystem::path& folder);

// Claims the main job with "Moving installed projects" and starts the move
// thread. A refused claim (a job or a build runs) starts nothing and is not an
// error. Fails when the target would lie inside a moved folder, or when no
// thread can be made (the claimed record is then ended as failed).
[[nodiscard]] std::expected<void, std::string> start_projects_move(
    state::LauncherState& state, const jobs::ChangeSignal& changed, const std::filesystem::path& from,
    const std::filesystem::path& to);

// The answer "move": takes the pending move out of the state, applies its new
// folder, then starts the move into it. No pending move: nothing. The caller
// has checked that no job runs.
[[nodiscard]] std::expected<void, std::string> move_pending_projects(state::LauncherState& state);

}  // namespace kelvoranth::move
