#pragma once
// platform/record_file.h: the one rule for the records, locks, notes and
// progress files the launcher keeps in its own folders. Code that runs as
// the player (a project's build script, a game in its data folder) can plant
// anything at their places, so each is outside input: opened without
// following a link and without blocking, then held to be a regular file and
// capped in size; a path in one is used only inside its folder, reached
// without passing a link. A record that fails is set aside and never
// obeyed. A write is made aside under a name no one can plant a link at,
// then renamed over the record. Any thread; no locks.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/handles.h"

namespace kelvoranth::platform {

// No record the launcher writes comes near this.
inline constexpr std::size_t record_size_cap = std::size_t{1} << 20;

// Why a record's place holds nothing to trust: one sentence that names the
// file and the reason.
struct RecordRefusal {
    std::string sentence;
    int system_error = 0;  // the open's error number, when the system refused it
};

enum class RecordOpen : unsigned char {
    read,    // an existing record
    create,  // read and written, made when missing (a lock)
};

// The record opened by the rule: none when there is none (to read); the
// refusal when a link, anything but a regular file, or it cannot be opened.
[[nodiscard]] std::expected<std::optional<UniqueFd>, RecordRefusal> open_record(const std::filesystem::path& file,
                                                                                RecordOpen how);

// The record's bytes whole: none when there is none; the refusal as above,
// or when it is larger than `cap` or cannot be read.
[[nodiscard]] std::expected<std::optional<std::string>, RecordRefusal> read_record(const std::filesystem::path& file,
                                                                                   std::size_t cap = record_size_cap);

// Writes the bytes through a new file beside it (made exclusively, so a
// link there is never followed), flushed to disk when `durable`, then
// renamed over whatever stands at `file` (a link there is replaced, not
// followed); "could not write <path>: <error>".
[[nodiscard]] std::expected<void, std::string> write_record(const std::filesystem::path& file, std::string_view bytes,
                                                            bool durable = true);

// Moves what stands at `file` (a link itself, a FIFO, a folder, a file that
// failed its checks) out of the way, beside it as "<name>.set-aside-<n>", so
// that no later reader meets it; the log line that says so.
[[nodiscard]] std::string set_record_aside(const std::filesystem::path& file, const RecordRefusal& why);

// When what stands at `file` is no regular file (a link, a FIFO, a folder),
// it is set aside and the answer is the log line; none when the place is
// empty, holds a regular file, or cannot be looked at.
[[nodiscard]] std::optional<std::string> set_aside_if_planted(const std::filesystem::path& file);

// The sentence for a record whose bytes are not one the launcher writes
// (a field missing, a number out of range, a path outside its folder).
[[nodiscard]] RecordRefusal record_not_ours(const std::filesystem::path& file);

// `candidate` when it names a place strictly inside `folder` by its
// components (after "." and ".." are resolved as text) and no folder on
// the way from `folder` to it is a link or anything but a folder; none
// otherwise. Whether the place itself exists is not asked.
[[nodiscard]] std::optional<std::filesystem::path> path_inside(const std::filesystem::path& folder,
                                                               const std::filesystem::path& candidate);

}  // namespace kelvoranth::platform
