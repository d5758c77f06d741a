/*
 * Makes a checkpoint by filling a pending folder and then renaming it, so an interrupted copy
 * never bears the final name. create_checkpoint checks the player's name and makes its own pending
 * folder, while backup_save_checkpoint is handed both folders and also proves by hashes that
 * neither the copy nor the source differs from the expected state. Both rely on copy_save_tree for
 * the copying and on detail::rename_no_replace for the last step.
 */
#include <string>

#include "platform/utf8_text.h"
#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

SaveError changed_during_backup() { return detail::invalid_data("Save changed during backup"); }
SaveError checkpoint_exists() { return SaveError{SaveErrorKind::already_exists, "Checkpoint already exists", {}}; }

// A failure to hash comes back as its own error; only digests that were obtained and differ are
// reported as a changed save.
SaveResult<void> matches(const fs::path& folder, const SaveDigests& expected) {
    auto digests = hash_save_tree(folder);
    if (!digests) return std::unexpected(digests.error());
    if (*digests != expected) return std::unexpected(changed_during_backup());
    return {};
}

}  // namespace

SaveResult<fs::path> create_checkpoint(const fs::path& checkpoints, std::string_view name, const fs::path& source) {
    const std::string_view trimmed = platform::trim_white_space(name);
    // The accepted characters include neither dot nor slash, so the name cannot lead out of the
    // checkpoints folder.
    if (!detail::is_checkpoint_name(trimmed))
        return std::unexpected(SaveError{
            SaveErrorKind::invalid_input, "Use 1\u201360 letters, numbers, spaces, hyphens or underscores.", {}});
    std::error_code ec;
    fs::create_directories(checkpoints, ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    clear_dead_checkpoint_work(checkpoints);
    const fs::path checkpoint = checkpoints / (std::string(detail::checkpoint_prefix) + std::string(trimmed));
    // Said before the copy, which the rename would only refuse after it.
    if (fs::exists(fs::symlink_status(checkpoint, ec)))
        return std::unexpected(SaveError::from_system(std::make_error_code(std::errc::file_exists)));
    // Tested before the pending folder is made, so this refusal leaves nothing to remove.
    if (!folder_has_files(source))
        return std::unexpected(SaveError{SaveErrorKind::not_found, "The selected save is empty or missing", {}});
    auto stamp = detail::work_stamp();
    if (!stamp) return std::unexpected(stamp.error());
    // Lies beside the final folder under the same parent, which lets the rename finish the job
    // without a second copy.
    const fs::path pending = checkpoints / (std::string(detail::pending_checkpoint_prefix) + *stamp);
    if (auto made = detail::create_new_folder(pending); !made) return std::unexpected(made.error());
    detail::stop_here_for_test("checkpoint-made");
    // Joins copy and rename into one result, so the cleanup below serves both failures.
    auto filled = [&]() -> SaveResult<void> {
        if (auto copied = copy_save_tree(source, pending); !copied) return copied;
        detail::stop_here_for_test("checkpoint-filled");
        return detail::rename_no_replace(pending, checkpoint);
    }();
    if (!filled) {
        // The outcome of the removal is ignored; the caller gets the error that stopped the work.
        fs::remove_all(pending, ec);
        return std::unexpected(filled.error());
    }
    return checkpoint;
}

// Unlike create_checkpoint, this does not remove the pending folder when a step fails.
SaveResult<fs::path> backup_save_checkpoint(const fs::path& final_folder, const fs::path& source,
                                            const fs::path& pending, const SaveDigests& expected) {
    if (auto copied = copy_save_tree(source, pending); !copied) return std::unexpected(copied.error());
    // Checks the copy itself, so a file altered while it was being read is noticed.
    if (auto copy_same = matches(pending, expected); !copy_same) return std::unexpected(copy_same.error());
    // Hashed again after the copy: a game still writing its saves shows here.
    if (auto source_same = matches(source, expected); !source_same) return std::unexpected(source_same.error());
    std::error_code ec;
    const fs::file_status final_status = fs::symlink_status(final_folder, ec);
    // A missing final folder is the wanted case, so that one error is let through. The status is
    // taken without following links, so even a dangling link counts as an existing checkpoint.
    if (ec && ec != std::errc::no_such_file_or_directory) return std::unexpected(SaveError::from_system(ec));
    if (fs::exists(final_status)) return std::unexpected(checkpoint_exists());
    detail::stop_here_for_test("checkpoint-filled");
    // The check above answers for the player; the rename itself never takes
    // the place of a folder of that name made since.
    if (auto renamed = detail::rename_no_replace(pending, final_folder); !renamed) {
        // Gives the same message as the earlier check when the name was taken in between.
        if (renamed.error().kind == SaveErrorKind::already_exists) return std::unexpected(checkpoint_exists());
        return std::unexpected(renamed.error());
    }
    return final_folder;
}

}  // namespace kelvoranth::saves
