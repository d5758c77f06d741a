#pragma once
// platform/free_space.h: free bytes of the drive that holds a path. Any
// thread. The parser of the Windows "fsutil volume diskfree" answer is shared
// code; on this system the count comes from statvfs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kelvoranth::platform {

// Bytes free to this user on the file system of `path`; none on any failure.
[[nodiscard]] std::optional<std::uint64_t> drive_free_bytes(const std::filesystem::path& path);

// The first line's value between the first ":" and the next ":" (or the line
// end), cut at "(", its ASCII digits only; none without ":", without digits or
// above 64 bits. Grouping marks of any language are thus skipped.
[[nodiscard]] std::optional<std::uint64_t> parse_fsutil_free_bytes(std::string_view output);

}  // namespace kelvoranth::platform
