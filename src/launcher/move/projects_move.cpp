/*
 * Walks the fixed list of folders, moving one at a time and writing progress to the job record as
 * it goes. A failure ends the loop and is carried to the end, where one hold of the job's lock
 * settles the outcome. The stored update checks are cleared and the change signal raised after
 * that, whether the move succeeded or not.
 */
#include "launcher/move/projects_move.h"

#include <fmt/format.h>

#include <expected>
#include <string>
#include <system_error>

#include "launcher/folder_copy/folder_tree.h"
#include "launcher/jobs/job_steps.h"

namespace kelvoranth::move {

namespace fs = std::filesystem;

namespace {

struct FolderFailure {
    fs::path folder;
    std::string error;
};

// Tries the cheap rename first and falls back to copy and removal. The source is removed only
// after the whole copy succeeded, so a failed copy leaves it complete.
std::expected<void, std::string> move_one(const fs::path& source, const fs::path& target,
                                          const folder_copy::CopyProgress& progress) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
    // symlink_status does not follow links, so even a dangling link at the target counts as
    // present and leads to the merging copy, not the rename.
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) {
        std::error_code rename_error;
        fs::rename(source, target, rename_error);
        if (!rename_error) return {};
        // Another file system: copied and removed below.
    }
    if (auto copied = folder_copy::walk_folder_tree(source, target, progress); !copied) return copied;
    fs::remove_all(source, ec);
    if (ec) return std::unexpected(ec.message());
    return {};
}

}  // namespace

void run_projects_move(const fs::path& from, const fs::path& to, const jobs::SharedJob& job,
                       const jobs::ChangeSignal& changed, const jobs::UpdateChecks& update_checks) {
    // A broken record only loses the progress line; the move goes on.
    const folder_copy::CopyProgress progress = [&](std::string line) {
        (void)jobs::append_job_line_and_signal(*job, changed, line);
    };
    std::optional<FolderFailure> failure;
    for (const auto name : moved_folders) {
        const fs::path source = from / name;
        progress(fmt::format("moving {}", source.string()));
        std::error_code ec;
        (void)fs::status(source, ec);
        // A missing folder sets ec, so an install with only "repos" and "data" moves those two and
        // skips the rest.
        if (ec) continue;  // nothing of that kind was installed
        if (auto moved = move_one(source, to / name, progress); !moved) {
            failure = FolderFailure{source, std::move(moved.error())};
            break;
        }
    }

    auto held = job->lock();
    if (held) {
        (*held)->running = false;
        if (failure) {
            (*held)->failed = true;
            (*held)->stage = "Failed";
            (*held)->log.push_back(fmt::format("ERROR: could not move {}: {}", failure->folder.string(), failure->error));
        } else {
            (*held)->stage = "Moved: projects are in the new folder";
        }
    }
    // The checks looked at the old folder; the view starts new ones.
    if (update_checks)
        if (auto checks = update_checks->lock(); checks) (*checks)->clear();
    changed.raise();
}

}  // namespace kelvoranth::move
