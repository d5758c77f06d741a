/*
 * Puts a freshly unpacked folder in the place of the installed one by renames, so the installed
 * build is deleted only once the new one stands. A fixed folder beside it holds the old build in
 * between, and finding that folder while the installed one is gone marks a swap that was cut
 * short. Such a swap has to be put back before the next one starts, because a new swap first
 * deletes whatever the set-aside folder holds.
 */
#include "install/release_swap.h"

#include <system_error>

#include "install/release_install.h"
#include "launcher/workspace/folder_removal.h"

namespace kelvoranth::install {
namespace {

fs::path replaced_folder_of(const fs::path& build_folder) { return build_folder / "from-release" / "app-old"; }

bool exists_here(const fs::path& path) {
    std::error_code error;
    // Links are not followed, so a dangling link counts as there; a status that cannot be read
    // counts as absent.
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

StagingFolder::~StagingFolder() {
    if (is_handed_on_) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::expected<void, std::string> remove_folder_if_there(const fs::path& folder, const LineSink& log) {
    if (!exists_here(folder)) return {};
    return workspace::remove_folder_retrying(folder, log);
}

void put_back_interrupted_swap(const fs::path& build_folder) {
    const fs::path folder = release_folder_of(build_folder);
    const fs::path replaced = replaced_folder_of(build_folder);
    std::error_code ignored;
    if (!exists_here(folder) && fs::is_directory(fs::symlink_status(replaced, ignored)))
        fs::rename(replaced, folder, ignored);
}

std::expected<void, std::string> swap_in_release_folder(const fs::path& build_folder, const fs::path& unpacked,
                                                        const LineSink& log) {
    const fs::path folder = release_folder_of(build_folder);
    const fs::path replaced = replaced_folder_of(build_folder);
    if (auto cleared = remove_folder_if_there(replaced, log); !cleared) return cleared;
    const bool had_folder = exists_here(folder);
    std::error_code error;
    if (had_folder) {
        fs::rename(folder, replaced, error);
        if (error) return std::unexpected(error.message());
    }
    fs::rename(unpacked, folder, error);
    if (error) {
        std::error_code ignored;
        // The separate error code keeps `error` intact, so the caller gets the reason the new
        // folder could not take its place.
        if (had_folder) fs::rename(replaced, folder, ignored);
        return std::unexpected(error.message());
    }
    // The new build stands: an old folder that stays busy is only clutter,
    // cleared by the next install.
    if (auto removed = remove_folder_if_there(replaced, log); !removed) log(removed.error());
    return {};
}

}  // namespace kelvoranth::install
