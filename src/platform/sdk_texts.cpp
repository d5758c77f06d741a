// The registry query for the SDK root and the order of SDK versions.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>

#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {

std::vector<std::string> reg_kits_root_arguments() {
    return {"query", "HKLM\\SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots", "/v", "KitsRoot10"};
}

// reg prints "    KitsRoot10    REG_SZ    C:\Program Files (x86)\Windows Kits\10\".
std::optional<std::string> kits_root_from_reg_output(std::string_view output) {
    constexpr std::string_view type = "REG_SZ";
    for (const std::string& line : output_lines(output)) {
        const std::string_view trimmed = trim_white_space(line);
        const std::size_t at = trimmed.find(type);
        if (at == std::string_view::npos || !trimmed.starts_with("KitsRoot10")) continue;
        const std::string_view root = trim_white_space(trimmed.substr(at + type.size()));
        if (!root.empty()) return std::string(root);
    }
    return std::nullopt;
}

// Takes one optional plus sign and then decimal digits only; empty text, a lone sign, a space or a
// value above `max` gives none.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) noexcept {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the multiplication, so the value neither passes `max` nor wraps. With max
        // 255 and value 25, digit 5 passes (250 / 10 = 25) and digit 6 is refused (249 / 10 = 24).
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Splits at the dots into numbers, so 10.0.9 sorts below 10.0.10, which plain text order would
// reverse. A part that is no number counts as 0, and empty text gives the key {0}.
std::vector<std::uint64_t> sdk_version_key(std::string_view version) {
    std::vector<std::uint64_t> key;
    while (true) {
        const std::size_t dot = version.find('.');
        key.push_back(parse_unsigned(version.substr(0, dot), std::numeric_limits<std::uint64_t>::max()).value_or(0));
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return key;
}

// Newest first, with equal neighbours merged into one.
std::vector<std::string> order_sdk_versions(std::vector<std::string> versions) {
    std::vector<std::vector<std::uint64_t>> keys;
    keys.reserve(versions.size());
    for (const std::string& version : versions) keys.push_back(sdk_version_key(version));
    // Indexes are sorted instead of the strings, so each key is worked out once and stays matched
    // to its version.
    std::vector<std::size_t> order(versions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Lexicographic order of the parts is the version order: a key that is a
    // leading part of another is the smaller one.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
    std::vector<std::string> sorted;
    sorted.reserve(versions.size());
    for (const std::size_t index : order) {
        // Each index occurs once in `order`, so the text compared here has not been moved from
        // yet.
        if (sorted.empty() || sorted.back() != versions[index]) sorted.push_back(std::move(versions[index]));
    }
    return sorted;
}

}  // namespace kelvoranth::platform
