#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

SaveError changed_during_backup() { return detail::invalid_data("Save changed during backup"); }
SaveError checkpoint_exists() { return SaveError{SaveErrorKind::already_exists, "Checkpoint already exists", {}}; }

SaveResult<void> matches(const fs::path& folder, const SaveDigests& expected) {
    auto digests = hash_save_tree(folder);
    if (!digests) return std::unexpected(digests.error());
    if (*digests != expected) return std::unexpected(changed_during_backup());
    return {};
}

}  // namespace

SaveResult<fs::path> backup_save_checkpoint(const fs::path& final_folder, const fs::path& source,
                                            const fs::path& pending, const SaveDigests& expected) {
    if (auto copied = copy_save_tree(source, pending); !copied) return std::unexpected(copied.error());
    if (auto copy_same = matches(pending, expected); !copy_same) return std::unexpected(copy_same.error());
    // Hashed again after the copy: a game still writing its saves shows here.
    if (auto source_same = matches(source, expected); !source_same) return std::unexpected(source_same.error());
    std::error_code ec;
    const fs::file_status final_status = fs::symlink_status(final_folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return std::unexpected(SaveError::from_system(ec));
    if (fs::exists(final_status)) return std::unexpected(checkpoint_exists());
    // No-replace rename: a plain rename would silently take over an empty
    // folder of the final name made after the check above.
    // A file system without that rename (EINVAL) gets the plain one.
    int renamed = ::renameat2(AT_FDCWD, pending.c_str(), AT_FDCWD, final_folder.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL) renamed = ::rename(pending.c_str(), final_folder.c_str());
    if (renamed != 0) {
        if (errno == EEXIST || errno == ENOTEMPTY) return std::unexpected(checkpoint_exists());
        return std::unexpected(SaveError::from_system(std::error_code(errno, std::generic_category())));
    }
    return final_folder;
}

}  // namespace kelvoranth::saves
