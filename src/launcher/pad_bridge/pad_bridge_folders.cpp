/*
 * Keeps a text list of folders and removes the bridge file from them on request. Every change to
 * the list reads it, alters it in memory and writes it back whole. A file is deleted only after
 * its content was read and the marker found in it. Folder comparisons work on path text alone and
 * never look at the disk.
 */
#include "launcher/pad_bridge/pad_bridge_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "launcher/workspace/text.h"
#include "platform/handles.h"
#include "records/replace_file.h"

namespace kelvoranth::pad_bridge {
namespace {

namespace fs = std::filesystem;

struct Names {
    bool rooted = false;
    std::vector<std::string> names;
};

// Splits a path into its names so that separators do not count: "/games//a/" and "/games/a" both
// give rooted with "games" and "a". Nothing is resolved, so ".." stays a name like any other.
Names names_of(const fs::path& path) {
    Names out{path.has_root_directory(), {}};
    for (const fs::path& part : path.relative_path())
        if (!part.empty()) out.names.push_back(part.native());
    return out;
}

}  // namespace

bool same_folder(const fs::path& a, const fs::path& b) {
    const Names left = names_of(a);
    const Names right = names_of(b);
    return left.rooted == right.rooted && left.names == right.names;
}

// Whole names are compared, so "/games/ab" is not inside "/games/a". The size test must come
// before std::equal, which would otherwise read past the end of the shorter inner list.
bool is_inside_root(const fs::path& path, const fs::path& root) {
    const Names inner = names_of(path);
    const Names outer = names_of(root);
    return inner.rooted == outer.rooted && outer.names.size() <= inner.names.size() &&
           std::equal(outer.names.begin(), outer.names.end(), inner.names.begin());
}

BridgeFile read_bridge_file(const fs::path& file) {
    // O_NONBLOCK lets the open of a FIFO return at once, and O_NOFOLLOW makes a link fail with
    // ELOOP, which the next line tells apart from other errors.
    const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) return {errno == ELOOP ? BridgeFile::Kind::foreign : BridgeFile::Kind::unreadable, {}};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return {};
    // The type is taken from the open descriptor, so it describes the very file that is read
    // below. A file of exactly the cap, 16777216 bytes, is still accepted.
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > pad_bridge_read_cap)
        return {BridgeFile::Kind::foreign, {}};
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) return {BridgeFile::Kind::read, std::move(bytes)};
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file that grew while it was read is not a bridge either.
        if (bytes.size() > pad_bridge_read_cap) return {BridgeFile::Kind::foreign, {}};
    }
}

bool holds_bridge_marker(std::string_view bytes) { return bytes.find(pad_bridge_marker) != std::string_view::npos; }

bool remove_pad_bridge(const fs::path& folder) {
    const fs::path file = folder / pad_bridge_file;
    const BridgeFile found = read_bridge_file(file);
    if (found.kind != BridgeFile::Kind::read || !holds_bridge_marker(found.bytes)) return false;
    // unlink never follows a link, so a swap after the read deletes only the name.
    return ::unlink(file.c_str()) == 0;
}

std::vector<fs::path> read_pad_bridge_folders(const fs::path& data_dir) {
    std::vector<fs::path> folders;
    const auto text = records::read_whole_file(data_dir / pad_bridge_list_file);
    if (!text) return folders;
    std::string_view rest = *text;
    // Each pass cuts off one line: "/a\r\n\n/b" gives "/a", skips the blank line, then gives "/b",
    // although no line end follows it.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (workspace::trim_unicode(line).empty()) continue;
        // The untrimmed line is stored, because a folder name may itself begin or end with spaces.
        folders.emplace_back(std::string(line));
    }
    return folders;
}

void write_pad_bridge_folders(const fs::path& data_dir, const std::vector<fs::path>& folders) {
    if (folders.empty()) {
        std::error_code ec;
        fs::remove(data_dir / pad_bridge_list_file, ec);
        return;
    }
    std::string text;
    for (const fs::path& folder : folders) text += folder.string() + '\n';
    (void)records::replace_file(data_dir, pad_bridge_list_file, "pad-bridge-folders", text);
}

void remember_pad_bridge_folder(const fs::path& data_dir, const fs::path& folder) {
    auto folders = read_pad_bridge_folders(data_dir);
    if (std::any_of(folders.begin(), folders.end(), [&](const fs::path& listed) { return same_folder(listed, folder); }))
        return;
    folders.push_back(folder);
    write_pad_bridge_folders(data_dir, folders);
}

// Splits the list into folders to clean and folders to keep, then writes back only the kept ones.
// When none are kept, the write deletes the list file.
void sync_pad_bridge_folders(const fs::path& data_dir, const std::vector<fs::path>& roots) {
    std::vector<fs::path> kept;
    for (const fs::path& folder : read_pad_bridge_folders(data_dir)) {
        const bool touched = roots.empty() || std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
                                 return is_inside_root(folder, root);
                             });
        if (touched) {
            (void)remove_pad_bridge(folder);
        } else {
            kept.push_back(folder);
        }
    }
    write_pad_bridge_folders(data_dir, kept);
}

}  // namespace kelvoranth::pad_bridge
