#pragma once
// selfupdate/file_io.h: the file steps of the download and the swap, with
// the system's own description of a failure. Private to the module.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/handles.h"

namespace kelvoranth::selfupdate::detail {

[[nodiscard]] std::string system_text(int error);

// Opens `file` for writing with mode 0755 whatever the umask: the program and
// its module must start as the old ones did. `must_be_new`: fails when the
// file exists; otherwise an existing file is truncated.
[[nodiscard]] std::expected<platform::UniqueFd, std::string> create_executable(const std::filesystem::path& file,
                                                                               bool must_be_new);
// Writes all bytes and flushes them to the disk.
[[nodiscard]] std::expected<void, std::string> write_and_flush(const platform::UniqueFd& fd, std::string_view bytes);

// At most `limit` bytes of the file. The error says whether it could not be
// opened (`opened` false) or not read.
struct ReadFailure {
    bool opened = false;
    std::string text;
};
[[nodiscard]] std::expected<std::string, ReadFailure> read_at_most(const std::filesystem::path& file,
                                                                   std::uint64_t limit);

}  // namespace kelvoranth::selfupdate::detail
