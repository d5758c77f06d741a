// UTF-8 checks and Unicode white space, and the ASCII helpers of the
// privacy rules.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/utf8_text.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy::detail {

// The platform layer's rules: lossy decoding with one U+FFFD per maximal
// invalid part, and the Unicode White_Space set.
bool is_valid_utf8(std::string_view bytes) { return platform::is_valid_utf8(bytes); }

std::string lossy_utf8(std::string_view bytes) { return platform::lossy_utf8(bytes); }

std::string_view trim_white_space(std::string_view text) { return platform::trim_white_space(text); }

std::string ascii_lower(std::string_view text) {
    std::string out;
    ascii_lower_into(text, out);
    return out;
}

void ascii_lower_into(std::string_view text, std::string& out) {
    out.resize(text.size());
    const char* from = text.data();
    char* to = out.data();
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has it: a capital is a
    // byte from 'A' to 'Z' (signed compares suffice, as both ends are
    // ASCII), and gains 0x20. The scrubber lowers a build's whole log here.
    const __m128i before_a = _mm_set1_epi8('A' - 1);
    const __m128i after_z = _mm_set1_epi8('Z' + 1);
    const __m128i case_bit = _mm_set1_epi8(0x20);
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i capitals = _mm_and_si128(_mm_cmpgt_epi8(sixteen, before_a), _mm_cmplt_epi8(sixteen, after_z));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_or_si128(sixteen, _mm_and_si128(capitals, case_bit)));
    }
#endif
    // Eight bytes at a time: a capital's high bit lands on the 0x20 that
    // lowers it.
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, from + at, sizeof word);
        const std::uint64_t seven_bits = word & ~high_bits;
        const std::uint64_t from_a = seven_bits + 0x3F3F3F3F3F3F3F3FULL;   // high bit: 'A' or above
        const std::uint64_t above_z = seven_bits + 0x2525252525252525ULL;  // high bit: above 'Z'
        const std::uint64_t capitals = ~word & (from_a ^ above_z) & high_bits;
        word |= capitals >> 2U;
        std::memcpy(to + at, &word, sizeof word);
    }
    for (; at < text.size(); ++at) {
        const char c = from[at];
        to[at] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace kelvoranth::privacy::detail
