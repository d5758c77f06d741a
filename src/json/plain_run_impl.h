#pragma once
// The bytes a JSON string holds as they are: neither a quotation mark, nor a
// backslash, nor a control character. The reader stops at the first other
// byte, and the writer escapes it; both look eight bytes at a time, since
// most strings have none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvoranth::json {

inline constexpr std::array<bool, 256> ends_plain_run = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// The index of the first byte of `text` from `from` on that is not plain, or
// the size of `text` when there is none.
inline std::size_t plain_run_end(std::string_view text, std::size_t from = 0) noexcept {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // Non-zero when some byte is below 0x20, a quotation mark or a
        // backslash (the classic zero-byte test, once per kind); a false
        // alarm only hands the word to the byte loop below.
        const std::uint64_t quote = word ^ (ones * '"');
        const std::uint64_t backslash = word ^ (ones * '\\');
        const std::uint64_t found =
            (((word - ones * 0x20) & ~word) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
        if (found != 0) break;
    }
    while (i < text.size() && !ends_plain_run[static_cast<unsigned char>(text[i])]) ++i;
    return i;
}

// The length of the run of ASCII bytes at the start of `text`, eight bytes at
// a time.
inline std::size_t ascii_prefix(std::string_view text) noexcept {
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & highs) != 0) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace kelvoranth::json
