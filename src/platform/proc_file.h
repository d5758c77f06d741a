#pragma once
// platform/proc_file.h: a file of /proc read whole. A process that ends
// while its file is read makes the read fail (ESRCH), which the stream
// library reports by throwing from the read itself: here that reads as no
// text, as a file already gone does. Any thread.

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <optional>
#include <string>

namespace kelvoranth::platform {

[[nodiscard]] inline std::optional<std::string> proc_file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return text;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

}  // namespace kelvoranth::platform
