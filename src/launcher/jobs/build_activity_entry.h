#pragma once
// launcher/jobs/build_activity_entry.h: a build folder's activity record in
// the shape the update-check entry keeps it. Caller's thread, no lock.

#include <filesystem>
#include <optional>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

// None when the folder holds no readable built-from.txt.
[[nodiscard]] std::optional<UpdateCheck::Activity> read_update_check_activity(const std::filesystem::path& build_folder);

}  // namespace kelvoranth::jobs
