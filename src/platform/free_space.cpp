/*
 * Finds a drive's free bytes by asking statvfs or by reading them out of fsutil's printed answer,
 * giving none where the count would not fit 64 bits.
 */
#include "platform/free_space.h"

#include <sys/statvfs.h>

#include <limits>

namespace kelvoranth::platform {

std::optional<std::uint64_t> drive_free_bytes(const std::filesystem::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_bavail leaves out blocks reserved for privileged users, and is counted in f_frsize units.
    const auto blocks = static_cast<std::uint64_t>(info.f_bavail);
    const auto size = static_cast<std::uint64_t>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
    if (size != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / size) return std::nullopt;
    return blocks * size;
}

std::optional<std::uint64_t> parse_fsutil_free_bytes(std::string_view output) {
    std::string_view line = output.substr(0, output.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    value = value.substr(0, value.find(':'));
    // Digits in the bracket would otherwise be appended to the count: " 2,048 (2 KB)" must give
    // 2048, not 20482.
    value = value.substr(0, value.find('('));
    std::uint64_t result = 0;
    bool any_digit = false;
    for (char c : value) {
        if (c < '0' || c > '9') continue;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the step, because the multiplication would wrap round silently.
        if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        result = result * 10 + digit;
        any_digit = true;
    }
    if (!any_digit) return std::nullopt;
    return result;
}

}  // namespace kelvoranth::platform
