#pragma once
// diagnose/folder_fixes.h: the two fixes that work on folders — finding a
// complete game folder for the job, and emptying a project's shader cache —
// with the folder helpers they share. Job thread; no launcher lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "diagnose/fix_result.h"
#include "launcher/jobs/job.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::diagnose {

namespace fs = std::filesystem;

// `path` begins with `base` component by component, is more than `base`,
// and has no ".." component. "." components and a trailing separator are
// dropped first, so "<base>/." is `base` itself.
[[nodiscard]] bool path_strictly_inside(const fs::path& base, const fs::path& path);

// The bytes below `path`: 0 for a link (never followed) and for whatever
// cannot be read; a folder sums what its listing yields. Never fails.
[[nodiscard]] std::uint64_t folder_tree_bytes(const fs::path& path);

// The whole listing, in the file system's order, or "Could not list {}: {}".
[[nodiscard]] std::expected<std::vector<fs::directory_entry>, std::string> list_folder(const fs::path& path);

// Searches the chosen folder, the same path under the other roots and each
// root (depth 3) for a folder that holds every required game file; the first
// complete one becomes `plan.game_dir`. Every candidate is collected before
// any is tested. Progress lines go to `log`.
[[nodiscard]] FixResult find_game_files(jobs::JobSettings& plan, const FixLog& log,
                                        const std::vector<fs::path>& drive_roots);
[[nodiscard]] FixResult find_game_files(jobs::JobSettings& plan, const FixLog& log);

// Deletes everything inside the project's cache folder (the folder stays),
// checks it is empty and reports the megabytes freed. Refuses a folder that
// is not strictly inside the cache root, or that is a link.
[[nodiscard]] FixResult clear_shader_cache(std::string_view repo, const workspace::Workspace& workspace);

}  // namespace kelvoranth::diagnose
