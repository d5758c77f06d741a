#include "install/build_writes.h"

#include <fmt/format.h>

#include <system_error>
#include <vector>

#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// The system follows at most this many links in one path.
constexpr int link_hop_limit = 40;

// Where a write to `path` lands: each link followed, the folders above it
// resolved. A link that points nowhere counts by where it points, since a
// write through it creates that file. None for a loop or an unreadable link.
std::optional<fs::path> write_destination(fs::path path) {
    std::error_code error;
    for (int hop = 0; hop < link_hop_limit; ++hop) {
        const fs::file_status status = fs::symlink_status(path, error);
        if (error || !fs::is_symlink(status)) {
            fs::path resolved = fs::weakly_canonical(path, error);
            return error ? path.lexically_normal() : resolved;
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
        fs::path folder = fs::weakly_canonical(path.parent_path(), error);
        if (!error) path = folder / path.filename();
    }
    return std::nullopt;
}

// Compared component by component, exactly: the file system is case-sensitive.
bool lies_inside(const fs::path& path, const fs::path& folder) {
    auto part = path.begin();
    for (auto wanted = folder.begin(); wanted != folder.end(); ++wanted, ++part) {
        if (wanted->empty()) continue;  // a trailing separator
        if (part == path.end() || *part != *wanted) return false;
    }
    return true;
}

// `place` as the player knows it: relative to the clone.
std::string clone_relative_text(const fs::path& place, const fs::path& clone) {
    const fs::path relative = place.lexically_relative(clone);
    return platform::path_display_text(relative.empty() ? place : relative);
}

fs::path without_trailing_separator(fs::path path) {
    if (!path.has_filename() && path.has_parent_path()) return path.parent_path();
    return path;
}

}  // namespace

std::optional<std::string> outside_write_refusal(const fs::path& clone, const fs::path& project_folder) {
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::absolute(clone, error), error);
    if (error) return std::nullopt;  // the build itself will say what is wrong with the folder
    const fs::path project = without_trailing_separator(fs::absolute(project_folder, error).lexically_normal());
    if (error) return std::nullopt;
    const fs::path top = without_trailing_separator(fs::absolute(clone, error).lexically_normal());

    // The workspace root is the project folder or a folder above it.
    for (fs::path folder = project;; folder = folder.parent_path()) {
        const fs::path lock = folder / "Cargo.lock";
        const std::optional<fs::path> landing = write_destination(lock);
        if (!landing || !lies_inside(*landing, root))
            return fmt::format(
                "The project's {} is a link to a file outside its folder ({}); the build would write there, so it was "
                "not started.",
                clone_relative_text(lock, top), landing ? platform::path_display_text(*landing) : "a loop of links");
        if (folder == top || !lies_inside(folder, top) || folder == folder.parent_path()) break;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::install
