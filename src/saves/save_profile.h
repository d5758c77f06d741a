#pragma once
// saves/save_profile.h: the save profile a game start uses. Any thread; no
// locks, no state beyond the files.

#include <filesystem>

#include "launcher/jobs/job.h"
#include "saves/save_trees.h"

namespace kelvoranth::saves {

// The profile folder the game is to use. Keep going: the active profile
// (nothing is made). Fresh or copy: a new folder profiles/<nanoseconds since
// 1970>, for a copy filled with the chosen save ("The selected save is empty
// or missing" when it holds no file), then made active by renaming a note
// holding its id onto "active-save". The profile is made aside and named
// whole. A failure leaves no new profile and no note, and the old
// "active-save" as it was; so does a kill, once `clear_dead_profile_work`
// has run, unless the profile was whole, which it then makes active.
[[nodiscard]] SaveResult<fs::path> begin_save_profile(const fs::path& workspace, const jobs::SaveChoice& choice);

}  // namespace kelvoranth::saves
