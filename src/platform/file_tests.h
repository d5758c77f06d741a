#pragma once
// platform/file_tests.h: the quiet file test most readers need. Any thread.

#include <filesystem>
#include <system_error>

namespace kelvoranth::platform {

// A regular file, links followed; anything that cannot be looked at is not.
[[nodiscard]] inline bool is_file(const std::filesystem::path& path) noexcept {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace kelvoranth::platform
