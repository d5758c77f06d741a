#pragma once
// actions/saves_list.h: the saves dialog's list for one build: its
// own saves (continue, fresh, earlier profiles, the original save), the
// active saves of other builds, and the checkpoints. Read fresh from the
// folders on every call; a folder that cannot be read adds nothing. Under
// the state lock, on the dispatcher's thread.

#include <optional>
#include <string_view>

#include "json/json.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::actions {

// One choice of the list: the English `detail` translated, the paths as
// display text (null when none).
[[nodiscard]] json::Value make_save_choice(std::string title, std::string_view detail, std::string_view kind,
                                           const std::optional<std::filesystem::path>& path,
                                           const std::optional<std::filesystem::path>& source);

// {has_current, this_build, other_builds, favorites} for the repository.
[[nodiscard]] json::Value build_saves_list(const workspace::Workspace& workspace, std::string_view repo);

}  // namespace kelvoranth::actions
