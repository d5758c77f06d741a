/*
 * Copies a tree depth first: each level creates its target folder, copies files and links, calls
 * itself for folders, and reports progress once its entries are done. The first error ends the
 * walk and is handed up through the levels as text.
 */
#include "launcher/folder_copy/folder_tree.h"

#include <fmt/format.h>

#include <system_error>

namespace kelvoranth::folder_copy {
namespace {

namespace fs = std::filesystem;

std::error_code copy_link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Copies the link's stored text, so a relative link stays relative.
    const fs::path points_to = fs::read_symlink(from, ec);
    if (ec) return ec;
    // Replacing: a link cannot be created over an existing entry.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) {
        // A folder in the way is refused, because `fs::remove` would delete it if it were empty.
        if (fs::is_directory(fs::symlink_status(to, ec))) return std::make_error_code(std::errc::is_a_directory);
        fs::remove(to, ec);
        if (ec) return ec;
    }
    fs::create_symlink(points_to, to, ec);
    return ec;
}

}  // namespace

std::expected<void, std::string> walk_folder_tree(const fs::path& source, const fs::path& target,
                                                  const CopyProgress& progress) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) return std::unexpected(ec.message());
    fs::directory_iterator it(source, ec);
    if (ec) return std::unexpected(ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::unexpected(ec.message());
        const fs::path to = target / it->path().filename();
        // `status` would follow a link, and a link to a parent folder could then recurse without
        // end.
        const fs::file_status own = it->symlink_status(ec);
        if (ec) return std::unexpected(ec.message());
        if (own.type() == fs::file_type::directory) {
            if (auto copied = walk_folder_tree(it->path(), to, progress); !copied) return copied;
        } else if (own.type() == fs::file_type::symlink) {
            if (ec = copy_link(it->path(), to); ec) return std::unexpected(ec.message());
        } else {
            fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
            if (ec) return std::unexpected(ec.message());
        }
    }
    // A failed increment can leave the iterator at its end, so the loop stops before its own check
    // sees the error.
    if (ec) return std::unexpected(ec.message());
    progress(fmt::format("copied {}", source.string()));
    return {};
}

}  // namespace kelvoranth::folder_copy
