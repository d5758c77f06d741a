// UTF-8 checks and Unicode white space, and the ASCII helpers of the
// privacy rules.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/utf8_text.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy::detail {

// The platform layer's rules: lossy decoding with one U+FFFD per maximal
// invalid part, and the Unicode White_Space set.
bool is_valid_utf8(std::string_view bytes) { return platform::is_valid_utf8(bytes); }

std::string lossy_utf8(std::string_view bytes) { return platform::lossy_utf8(bytes); }

std::string_view trim_white_space(std::string_view text) { return platform::trim_white_space(text); }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    // Eight bytes at a time: a capital's high bit lands on the 0x20 that
    // lowers it. The scrubber lowers a game's whole log this way.
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (; at + 8 <= out.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, out.data() + at, sizeof word);
        const std::uint64_t seven_bits = word & ~high_bits;
        const std::uint64_t from_a = seven_bits + 0x3F3F3F3F3F3F3F3FULL;   // high bit: 'A' or above
        const std::uint64_t above_z = seven_bits + 0x2525252525252525ULL;  // high bit: above 'Z'
        const std::uint64_t capitals = ~word & (from_a ^ above_z) & high_bits;
        word |= capitals >> 2U;
        std::memcpy(out.data() + at, &word, sizeof word);
    }
    for (; at < out.size(); ++at) {
        char& c = out[at];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace kelvoranth::privacy::detail
