#pragma once
// launcher/folder_copy/folder_tree.h: copying a folder tree, for moving the
// workspace to another file system and for adopting an earlier settings
// folder. Caller's thread.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace kelvoranth::folder_copy {

// Called with "copied <folder>" once a source folder is done: innermost
// folders first, `source` itself last.
using CopyProgress = std::function<void(std::string)>;

// Copies the tree `source` into `target` (created with its parents; files
// already there are replaced). A symbolic link is copied as a link, never
// followed. Stops at the first failing entry with the system's words; what
// was copied stays.
[[nodiscard]] std::expected<void, std::string> walk_folder_tree(
    const std::filesystem::path& source, const std::filesystem::path& target, const CopyProgress& progress);

}  // namespace kelvoranth::folder_copy
