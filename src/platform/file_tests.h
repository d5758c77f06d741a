#pragma once
// platform/file_tests.h: the quiet file and folder tests most readers need.
// Any thread.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kelvoranth::platform {

// No system opens a longer path: Windows' long paths end at 32,767 UTF-16
// units, each at most 3 UTF-8 bytes; Linux stops far sooner, at 4,096 bytes.
inline constexpr std::size_t longest_path_bytes = 32'767 * 3;

// A text longer than any path names no file or folder. Looking it up would
// still build a path object with one part per separator, which for a
// settings text of megabytes costs seconds and gigabytes, so callers skip it.
[[nodiscard]] constexpr bool may_name_a_path(std::string_view text) noexcept {
    return text.size() <= longest_path_bytes;
}

// A regular file, links followed; anything that cannot be looked at is not.
[[nodiscard]] inline bool is_file(const std::filesystem::path& path) noexcept {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// A folder, links followed.
[[nodiscard]] inline bool is_folder(const std::filesystem::path& path) noexcept {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// A folder itself, not a link to one.
[[nodiscard]] inline bool is_real_folder(const std::filesystem::path& path) noexcept {
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored));
}

}  // namespace kelvoranth::platform
