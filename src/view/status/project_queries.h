#pragma once
// view/status/project_queries.h: the project list as the page sees it,
// the saved branch and update check of a project, and the game-files check.
// Caller holds the state lock; shared records are locked briefly, one at a time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/settings/saved.h"
#include "launcher/state/launcher_state.h"
#include "records/project.h"

namespace kelvoranth::status {

inline constexpr std::string_view taken_down_note = "Its repository was taken down after a DMCA notice.";

// Copies of the kept projects whose repository key no listed project has.
[[nodiscard]] std::vector<records::Project> kept_missing_from_list(const std::vector<records::Project>& kept,
                                                                   const std::vector<records::Project>& listed);

// The first saved pair whose repository key is the project's.
[[nodiscard]] std::optional<std::string> saved_branch(const settings::TextPairs& branches, std::string_view repo);

// The custom projects, the loaded portal list (none while loading or failed),
// then the kept projects the list lacks; take-down notes and saved branches
// applied. The list lock is held while the list is built.
[[nodiscard]] std::vector<records::Project> all_projects(const state::LauncherState& state);

// A copy of the entry under the exact repository text.
[[nodiscard]] std::optional<jobs::UpdateCheck> update_check_result(const jobs::UpdateChecks& checks,
                                                                   std::string_view repo);

// Refreshes `files_check` and its companions from the `game_dir` setting, at
// most once per three seconds for an unchanged folder; may rewrite `game_dir`
// to the folder actually found. Never fails: what cannot be read is absent.
void find_game_program(state::LauncherState& state);

}  // namespace kelvoranth::status
