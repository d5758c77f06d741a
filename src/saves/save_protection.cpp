/*
 * Copies a project's active save into a checkpoint before its build changes, and reports through
 * the job's log. backup_saves_before_change sorts out standalone projects and an unavailable
 * shared folder, then checkpoint_active_save finds the save, resolves the paths, hashes the
 * content and has the copy checked against those digests. Having nothing to back up is a success
 * with a log line, while an error comes back as a sentence for the caller.
 */
#include "saves/save_protection.h"

#include <unistd.h>

#include <chrono>

#include <fmt/format.h>

#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "records/rust_install.h"
#include "saves/save_entries_impl.h"
#include "saves/save_trees.h"

namespace kelvoranth::saves {
namespace {

constexpr std::string_view stopped_prefix = "Stopped before changing build: save backup failed: ";
constexpr std::string_view no_files_line = "No active save files to back up.";

// The result converts to any std::expected with a string error, so helpers with different value
// types share it. For example, "prefix not found" becomes "Stopped before changing build: save
// backup failed: prefix not found".
std::unexpected<std::string> stopped(std::string_view reason) {
    return std::unexpected(fmt::format("{}{}", stopped_prefix, reason));
}

std::expected<void, std::string> log_line(Guarded<jobs::Job>& job, std::string_view line) {
    if (auto appended = jobs::append_job_line(job, line); !appended) return std::unexpected(appended.error().message);
    return {};
}

// The path must exist, because fs::canonical fails otherwise. The error already carries the stop
// prefix, so callers pass it on without wrapping it again.
std::expected<fs::path, std::string> resolved(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    if (ec) return stopped(ec.message());
    return real;
}

// Folders map to no digest, so a tree of nothing but folders counts as holding no save.
bool holds_a_file(const SaveDigests& digests) {
    for (const auto& [path, digest] : digests)
        if (digest) return true;
    return false;
}

// Nanoseconds since 1970 from the wall clock; the names need them unique per run.
std::expected<std::string, std::string> checkpoint_stamp() {
    const auto since_1970 = platform::clock().system_now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count();
    if (nanoseconds < 0) return stopped("the system clock reads earlier than 1970");
    return fmt::format("{}-{}", ::getpid(), nanoseconds);
}

// From the active save folder on: every failure carries the stop prefix.
std::expected<void, std::string> checkpoint_active_save(Guarded<jobs::Job>& job, const fs::path& saves_workspace,
                                                        std::string_view label, const fs::path& data_dir) {
    auto profile = read_active_profile(saves_workspace);
    if (!profile) return stopped(profile.error().message);
    const fs::path save_folder = *profile / game_saves_subfolder;
    std::error_code ec;
    const fs::file_status save_status = fs::symlink_status(save_folder, ec);
    // A missing folder is not an error here; the next line logs it as nothing to back up. The
    // status is that of the entry itself, so a dangling link goes on and fails in resolved.
    if (ec && ec != std::errc::no_such_file_or_directory) return stopped(ec.message());
    if (!fs::exists(save_status)) return log_line(job, no_files_line);

    auto real_workspace = resolved(saves_workspace);
    if (!real_workspace) return std::unexpected(real_workspace.error());
    auto real_profile = resolved(*profile);
    if (!real_profile) return std::unexpected(real_profile.error());
    auto real_saves = resolved(save_folder);
    if (!real_saves) return std::unexpected(real_saves.error());
    if (!workspace::is_contained(*real_profile, *real_workspace)) return stopped("prefix not found");
    // With the profile at /w/profiles/17 the save must resolve to /w/profiles/17/7952987A/saves; a
    // link at either of the last two components gives another path and is refused.
    if (*real_saves != *real_profile / game_saves_subfolder) return stopped("Redirected active save folder");

    // Taken before the copy and handed to backup_save_checkpoint as the expected content, so a
    // save written to in the meantime fails the backup.
    auto digests = hash_save_tree(*real_saves);
    if (!digests) return stopped(digests.error().message);
    if (!holds_a_file(*digests)) return log_line(job, no_files_line);

    const fs::path checkpoints = data_dir / "checkpoints";
    fs::create_directories(checkpoints, ec);
    if (ec) return stopped(ec.message());
    auto real_checkpoints = resolved(checkpoints);
    if (!real_checkpoints) return std::unexpected(real_checkpoints.error());
    auto real_data = resolved(data_dir);
    if (!real_data) return std::unexpected(real_data.error());
    // The checkpoints folder must really sit in the data folder, and not inside the save, where
    // the copy would include itself.
    if (*real_checkpoints != *real_data / "checkpoints" || workspace::is_contained(*real_checkpoints, *real_saves))
        return stopped("Unsafe checkpoint destination");

    auto stamp = checkpoint_stamp();
    if (!stamp) return std::unexpected(stamp.error());
    auto work_stamp = detail::work_stamp();
    if (!work_stamp) return stopped(work_stamp.error().message);
    // Runs before this job makes its own pending folder, whose work stamp lets a later run tell
    // whether its maker still runs.
    clear_dead_checkpoint_work(*real_checkpoints);
    const fs::path pending = *real_checkpoints / (std::string(detail::pending_checkpoint_prefix) + *work_stamp);
    const fs::path final_folder = *real_checkpoints / fmt::format("Checkpoint - Before {} {}", label, *stamp);
    // Fails if the folder exists, which gives backup_save_checkpoint the empty folder it requires.
    if (auto created = detail::create_new_folder(pending); !created) return stopped(created.error().message);
    detail::stop_here_for_test("checkpoint-made");

    auto checkpoint = backup_save_checkpoint(final_folder, *real_saves, pending, *digests);
    if (!checkpoint) {
        // backup_save_checkpoint removes nothing itself. The outcome in ec is not read, so the
        // caller sees why the backup failed.
        fs::remove_all(pending, ec);
        return stopped(checkpoint.error().message);
    }
    return log_line(job, fmt::format("Verified save checkpoint: {}", checkpoint->string()));
}

}  // namespace

bool is_standalone_project(const records::Project& project, const workspace::Workspace& workspace) {
    if (project.archive_exe && !workspace::is_quastel_program(project.archive_exe->path())) return true;
    const auto build_record = records::read_rust_install(workspace.target_dir(project.repo));
    // Without a build record the project does not count as standalone, and its saves are backed
    // up.
    return build_record && !build_record->quastel;
}

std::expected<void, std::string> backup_saves_before_change(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed,
                                                            const records::Project& project, std::string_view label,
                                                            const workspace::Workspace& workspace) {
    if (is_standalone_project(project, workspace))
        return log_line(job, "Standalone program: save location unknown; back up its saves manually.");
    const fs::path saves_workspace = workspace.project_saves_dir(project.repo);
    // Without this check a missing shared folder would look like a workspace with no active save,
    // and the build change would go ahead with no backup.
    if (workspace.saves_dir_override()) {
        std::error_code ec;
        if (!fs::is_directory(saves_workspace, ec))
            return std::unexpected(std::string("Save backup failed: the shared saves folder is unavailable."));
    }
    if (auto logged = jobs::append_job_line_and_signal(job, changed, "Checking active save before changing the build.");
        !logged)
        return std::unexpected(logged.error().message);
    return checkpoint_active_save(job, saves_workspace, label, workspace.data_dir());
}

}  // namespace kelvoranth::saves
