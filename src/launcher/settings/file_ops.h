#pragma once
// File work of the settings store (private to launcher/settings). Any thread.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::settings::files {

// The whole file, or none when it is missing, not a regular file or unreadable.
// Never waits: a FIFO is refused without being opened for a writer.
[[nodiscard]] std::optional<std::string> read_whole(const std::filesystem::path& file);

// Like read_whole, but a symbolic link as the last component is refused too
// (for a path that resolve_links has already followed).
[[nodiscard]] std::optional<std::string> read_whole_no_follow(const std::filesystem::path& file);

// A read that stops at a size: a file larger than `cap` is not read at all.
struct CappedText {
    std::optional<std::string> text;   // none: missing, no regular file, unreadable or too large
    std::uint64_t too_large_size = 0;  // the file's size when it is over the cap, else 0
};
enum class LastLink : unsigned char { follow, refuse };
[[nodiscard]] CappedText read_whole_capped(const std::filesystem::path& file, std::uint64_t cap, LastLink last_link);

// "settings.json is 100 MB, larger than a settings file can be (16 MB)", in
// whole megabytes (of 2^20 bytes) rounded up, so a file just over the cap
// does not read as the cap itself.
[[nodiscard]] std::string too_large_text(std::string_view name, std::uint64_t size, std::uint64_t cap);

// Where a file really lives: `folder/name`, or, when that is a symbolic link
// (or a chain of them), the link's final target, so that a save replaces the
// target and the player's link keeps pointing at the settings.
struct FileSpot {
    std::filesystem::path folder;
    std::string name;
    [[nodiscard]] std::filesystem::path path() const { return folder / name; }
};

// `folder/name` followed through its links. None when a link cannot be read,
// the chain loops or goes on too long, or it ends in a name that is no file
// name ("..", "/"). The target need not exist.
[[nodiscard]] std::optional<FileSpot> resolve_links(const std::filesystem::path& folder, std::string_view name);

// What is at `file` itself (a link is not followed). `other` covers folders,
// FIFOs, devices, sockets, links and anything that cannot be looked at.
enum class FileKind { missing, regular, other };
[[nodiscard]] FileKind kind_of(const std::filesystem::path& file);

// Writes `text` to a new temporary file of a unique name beside `folder/name`
// (`<name>.tmp-XXXXXX`, created with O_EXCL, mode 0600), flushes it to disk,
// renames it over `folder/name` and flushes the folder. Two writers never
// share a temporary file, and the rename is atomic, so `folder/name` is always
// one whole text. On failure the temporary file is removed and false returned.
[[nodiscard]] std::expected<void, std::string> replace_atomically(const std::filesystem::path& folder,
                                                                  std::string_view name, std::string_view text);

// Removes the temporary files of replace_atomically (`<name>.tmp-` and six
// letters or digits) that are regular files last written more than
// `older_than` before `now`: saves killed midway leave them behind, and a live
// save of another process never takes that long.
void remove_stale_temporaries(const std::filesystem::path& folder, std::string_view name,
                              std::chrono::system_clock::time_point now, std::chrono::seconds older_than);

// Keeps `folder/name` under `<name>.unreadable-<stamp>` (a hard link, else a
// copy), unless a kept file of the same content exists. `content` is the file's
// text when it could be read. False when nothing could be kept.
[[nodiscard]] bool keep_aside(const std::filesystem::path& folder, std::string_view name,
                              const std::optional<std::string>& content, std::string_view stamp);

}  // namespace kelvoranth::settings::files
