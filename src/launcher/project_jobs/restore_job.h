#pragma once
// launcher/project_jobs/restore_job.h: the Restore job body. It swaps the
// current build's program (and its "D3D12" folder) with the one an update
// kept in the previous folder, all moves or none, then swaps their commit
// records, so a second Restore swaps them back. Job thread; no lock beyond
// the job's own, briefly.

#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launcher/jobs/job_run.h"
#include "launcher/jobs/services.h"

namespace kelvoranth::project_jobs {

// Save protection promises a backup of the saves before a build changes;
// until that backup exists here the Restore refuses instead of skipping it.
inline constexpr const char* no_save_backup_text =
    "Restoring with save protection on is not available yet: the save backup it needs has not come with this "
    "build. Turn save protection off to restore without a backup.";

using Move = std::pair<std::filesystem::path, std::filesystem::path>;

// Performs the moves in order; at the first failure moves the done ones back
// in reverse order and answers "could not move <from> to <to>: <why>".
[[nodiscard]] std::expected<void, std::string> move_all_or_undo(const std::vector<Move>& moves);

[[nodiscard]] jobs::Outcome restore_body(jobs::JobContext& context);

}  // namespace kelvoranth::project_jobs
