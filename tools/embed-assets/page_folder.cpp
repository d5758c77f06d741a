/*
 * Reads a folder tree into memory as keyed files, stopping with an error at the first file that
 * will not open.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "embed.h"

namespace embed {

std::expected<std::vector<PageFile>, std::string> read_page_folder(const std::filesystem::path& folder) {
    std::vector<PageFile> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) return std::unexpected("cannot read " + it->path().string());
        PageFile file;
        // A file js/app.js below the folder becomes /js/app.js, with forward slashes on every
        // platform.
        file.key = "/" + std::filesystem::relative(it->path(), folder).generic_string();
        file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        files.push_back(std::move(file));
    }
    if (ec) return std::unexpected("cannot list " + folder.string() + ": " + ec.message());
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::ranges::sort(files, {}, &PageFile::key);
    return files;
}

}  // namespace embed
