/*
 * Splits a PATH text at each ":", and joins entries back with the same separator. Cleaning runs
 * the split, drops empty entries and neighbours that same_path_entry finds equal, and joins what
 * is left.
 */
#include "install/path_list.h"

#include <filesystem>

namespace kelvoranth::install {

std::vector<std::string> split_path_list(std::string_view text) {
    std::vector<std::string> entries;
    while (true) {
        const auto colon = text.find(':');
        // One entry more than there are colons: "a::b" gives "a", "" and "b", and an empty text
        // gives one empty entry.
        entries.emplace_back(text.substr(0, colon));
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    return entries;
}

std::optional<std::string> join_path_list(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].find(':') != std::string::npos) return std::nullopt;
        if (i > 0) joined += ':';
        joined += entries[i];
    }
    return joined;
}

bool same_path_entry(std::string_view a, std::string_view b) {
    // path's comparison skips empty components, so "/a/" and "/a//" equal "/a"
    // only once the trailing separators are gone.
    const auto trimmed = [](std::string_view text) {
        while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
        return std::filesystem::path(text);
    };
    // The trimming stops at one character, so the root "/" is not emptied.
    return trimmed(a) == trimmed(b);
}

std::optional<std::string> clean_path_list(std::string_view text) {
    std::vector<std::string> kept;
    for (std::string& entry : split_path_list(text)) {
        if (entry.empty()) continue;
        // Compared with the last entry kept, not the last one read, so "/a::/a/" comes out as
        // "/a".
        if (!kept.empty() && same_path_entry(kept.back(), entry)) continue;
        kept.push_back(std::move(entry));
    }
    if (kept.empty()) return std::nullopt;
    return join_path_list(kept);
}

}  // namespace kelvoranth::install
