/*
 * Small text helpers: a white-space test, a strict UTF-8 decoder, trimming and ASCII lower-casing.
 * They keep no state, and trimming is handed to the platform layer.
 */
#include "launcher/workspace/text.h"

#include "platform/utf8_text.h"

namespace kelvoranth::workspace {

bool is_unicode_space(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// `at` must be below text.size(). Every path moves `at` forward, so a caller's loop ends even on
// broken input.
char32_t next_char(std::string_view text, std::size_t& at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up would exceed U+10FFFF, so
    // neither is accepted as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        ++at;
        return 0xFFFD;
    }
    if (at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            ++at;
            return 0xFFFD;
        }
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    // Refuses E0 80 80 (overlong), ED A0 80 (surrogate 0xD800) and F4 90 80 80 (0x110000), which
    // pass the byte checks above.
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return 0xFFFD;
    }
    at += length;
    return value;
}

std::string_view trim_unicode(std::string_view text) noexcept {
    // The same White_Space set; the platform's trim reads only the ends, so a
    // settings text of megabytes costs no more than a short one.
    return platform::trim_white_space(text);
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    // Bytes of 0x80 and above stay as they are, so UTF-8 text remains valid and keeps its length.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace kelvoranth::workspace
