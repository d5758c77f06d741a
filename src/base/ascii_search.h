#pragma once
// base/ascii_search.h: fast searches in text for the scans that look at every
// line of a program's output: a fixed text with ASCII letters compared
// without case, and a check for bytes outside ASCII. Pure; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvoranth::ascii_search {

[[nodiscard]] constexpr char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr char upper(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of the run of ASCII bytes (below 0x80) `text` starts with;
// eight bytes at a time.
[[nodiscard]] inline std::size_t ascii_prefix_length(std::string_view text) noexcept {
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & high_bits) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

// No byte of `text` is 0x80 or above.
[[nodiscard]] inline bool is_ascii(std::string_view text) noexcept { return ascii_prefix_length(text) == text.size(); }

namespace detail {

// How common each byte looks in a program's output, lower is rarer: digits
// but 0 first, then the letters from the rarest, then everything else.
struct Rarity {
    std::array<unsigned char, 256> rank{};
    constexpr Rarity() {
        for (unsigned char& r : rank) r = 255;
        constexpr std::string_view by_rarity = "123456789qjzxkvbgwyfpmuclhdrsnioate";
        for (std::size_t i = 0; i < by_rarity.size(); ++i) {
            rank[static_cast<unsigned char>(by_rarity[i])] = static_cast<unsigned char>(i);
            rank[static_cast<unsigned char>(upper(by_rarity[i]))] = static_cast<unsigned char>(i);
        }
    }
};
inline constexpr Rarity rarity{};

}  // namespace detail

// `needle` in `text` with the ASCII letters of both compared without case.
// The search jumps between places of the needle's rarest-looking byte (a
// digit or a letter far down the alphabet's use, in either case) rather
// than trying every place.
[[nodiscard]] inline bool contains_caseless(std::string_view text, std::string_view needle) noexcept {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (detail::rarity.rank[static_cast<unsigned char>(needle[i])] <
            detail::rarity.rank[static_cast<unsigned char>(needle[anchor])])
            anchor = i;
    const char small = lower(needle[anchor]);
    const char big = upper(needle[anchor]);
    const auto matches_at = [&](std::size_t start) {
        for (std::size_t i = 0; i < needle.size(); ++i)
            if (lower(text[start + i]) != lower(needle[i])) return false;
        return true;
    };
    const std::size_t last = text.size() - needle.size();  // the last place the needle can start
    for (const char wanted : {small, big}) {
        if (wanted == big && big == small) break;
        std::size_t from = anchor;
        while (from <= last + anchor) {
            const void* hit = std::memchr(text.data() + from, wanted, last + anchor + 1 - from);
            if (hit == nullptr) break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            if (matches_at(at - anchor)) return true;
            from = at + 1;
        }
    }
    return false;
}

}  // namespace kelvoranth::ascii_search
