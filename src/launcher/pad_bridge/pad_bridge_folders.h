#pragma once
// launcher/pad_bridge/pad_bridge_folders.h: the controller bridge copies the launcher put
// beside game programs, and the list of their folders kept in the data
// folder (`pad-bridge-folders.txt`), so that turning the bridge off or
// removing a project takes every copy away again. Caller's thread; no lock
// guards the list file: each operation reads it and rewrites it whole.
// Nothing here reports an error: a stale list is harmless.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::pad_bridge {

inline constexpr std::string_view pad_bridge_file = "xinput1_4.dll";
inline constexpr std::string_view pad_bridge_list_file = "pad-bridge-folders.txt";
// The text every bridge of ours carries, in any version.
inline constexpr std::string_view pad_bridge_marker = "KELVORANTH-PAD-BRIDGE/";

// A file named xinput1_4.dll as the bridge steps see it. A cloned project
// could plant a link or a FIFO under that name: neither is followed or
// waited on, and like a file too large to be a bridge they count as foreign.
struct BridgeFile {
    enum class Kind { unreadable, foreign, read } kind = Kind::unreadable;
    std::string bytes;  // for `read`
};
inline constexpr std::size_t pad_bridge_read_cap = 16U << 20U;
[[nodiscard]] BridgeFile read_bridge_file(const std::filesystem::path& file);
[[nodiscard]] bool holds_bridge_marker(std::string_view bytes);

// Deletes <folder>/xinput1_4.dll when it holds the marker; true when it did.
// A foreign file of that name is never touched.
bool remove_pad_bridge(const std::filesystem::path& folder);

// The listed folders in file order; blank lines skipped, others unchanged.
[[nodiscard]] std::vector<std::filesystem::path> read_pad_bridge_folders(const std::filesystem::path& data_dir);

// One folder per LF-ended line; an empty list deletes the file.
void write_pad_bridge_folders(const std::filesystem::path& data_dir, const std::vector<std::filesystem::path>& folders);

// Appends the folder unless an equal path is listed already.
void remember_pad_bridge_folder(const std::filesystem::path& data_dir, const std::filesystem::path& folder);

// Removes the bridge from every listed folder inside one of `roots` (from
// every listed folder when `roots` is empty) and forgets those folders,
// even when a removal failed; the others stay listed in their order.
void sync_pad_bridge_folders(const std::filesystem::path& data_dir, const std::vector<std::filesystem::path>& roots);

// Paths compare by their names, a trailing separator ignored; a path is
// inside itself.
[[nodiscard]] bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);
[[nodiscard]] bool is_inside_root(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace kelvoranth::pad_bridge
