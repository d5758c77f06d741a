#pragma once
// view/status/installed_cache.h: whether a project is installed, asked for
// every project row of every view, so answers are kept for two seconds.
// Caller holds the state lock; the cache's own lock is held during the file
// checks, so a second asker waits and then finds the fresh answer.

#include <filesystem>
#include <functional>

#include "launcher/jobs/job.h"
#include "launcher/workspace/workspace.h"
#include "records/project.h"

namespace kelvoranth::status {

// Whether the build folder's install record says installed; empty:
// records::project_installed. A view answers from the files it reads for its
// rows, so a build folder's record is read once per view and a project without
// a build folder costs no look at all.
using BuildFolderInstalled = std::function<bool(const std::filesystem::path& build_folder)>;

// The uncached answer: an archive program inside the checkout must be a file
// (or a ".app" folder); a player-chosen program must be a file; otherwise the
// build folder's install record decides.
[[nodiscard]] bool project_installed_now(const workspace::Workspace& workspace, const records::Project& project,
                                         const BuildFolderInstalled& build_installed = {});

// The answer stored under the project's exact repository text when it is
// younger than two seconds (a clock that went back counts as no time), else
// a fresh one, stored. A broken cache record gives the uncached answer.
[[nodiscard]] bool project_installed_cached(const jobs::InstalledCache& cache, const workspace::Workspace& workspace,
                                            const records::Project& project,
                                            const BuildFolderInstalled& build_installed = {});

}  // namespace kelvoranth::status
