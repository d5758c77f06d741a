#pragma once
// platform/file_tests.h: the quiet file and folder tests most readers need.
// Any thread.

#include <filesystem>
#include <system_error>

namespace kelvoranth::platform {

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
