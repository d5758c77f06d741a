#pragma once
// launcher/move/projects_move.h: the move thread's body. Job thread: it never
// takes the state lock, only the main job's record and, while holding it at
// the end, the update-check map.

#include <array>
#include <filesystem>
#include <string_view>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::move {

// The install folder's parts that hold projects and saves, in moving order.
inline constexpr std::array<std::string_view, 6> moved_folders{"repos", "target",      "cache",
                                                               "data",  "checkpoints", "deleted-saves"};

// Moves each folder from `from` to `to`: a rename when it can, else a copy
// (links kept as links, merging into a folder already there) and a removal.
// Stops at the first failing folder; nothing is moved back. Ends the job
// ("Moved: projects are in the new folder", or "Failed" with the error line),
// empties `update_checks` and raises `changed`.
void run_projects_move(const std::filesystem::path& from, const std::filesystem::path& to, const jobs::SharedJob& job,
                       const jobs::ChangeSignal& changed, const jobs::UpdateChecks& update_checks);

}  // namespace kelvoranth::move
