/*
 * Decodes and encodes single UTF-8 characters, and strips white space from the ends of a text.
 * Trimming steps through the bytes by the lengths the decoder returns and tests each decoded value
 * against the white-space table. Bytes that form no valid sequence come back as U+FFFD with length
 * 1; as that is not white space, trimming keeps them. The functions share no state.
 */
#include "i18n/unicode_impl.h"

#include <array>

namespace kelvoranth::i18n::detail {

namespace {

constexpr char32_t replacement = U'\uFFFD';

[[nodiscard]] bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0U) == 0x80U; }

}  // namespace

// Reads text[0] unchecked, so the text must not be empty. The lead byte's high bits choose the
// length, its low bits start the value, and `minimum` is the smallest value that needs that many
// bytes: C0 80 decodes to 0, below 0x80, and is refused.
DecodedChar decode_utf8(std::string_view text) noexcept {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80U) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2, value = lead & 0x1FU, minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3, value = lead & 0x0FU, minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4, value = lead & 0x07U, minimum = 0x10000;
    } else {
        return {replacement, 1};
    }
    if (text.size() < length) return {replacement, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte)) return {replacement, 1};
        // Six more bits per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6U) | (byte & 0x3FU);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {replacement, 1};
    return {value, length};
}

void append_utf8(std::string& out, char32_t code_point) {
    const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0U | (code_point >> 6U));
        put(0x80U | (code_point & 0x3FU));
    } else if (code_point < 0x10000) {
        // U+20AC leaves here as E2 82 AC.
        put(0xE0U | (code_point >> 12U));
        put(0x80U | ((code_point >> 6U) & 0x3FU));
        put(0x80U | (code_point & 0x3FU));
    } else {
        put(0xF0U | (code_point >> 18U));
        put(0x80U | ((code_point >> 12U) & 0x3FU));
        put(0x80U | ((code_point >> 6U) & 0x3FU));
        put(0x80U | (code_point & 0x3FU));
    }
}

bool is_white_space(char32_t code_point) noexcept {
    // The Unicode White_Space property: 25 code points.
    static constexpr std::array<char32_t, 25> white_space{0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085,
                                                          0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                                          0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                                          0x2029, 0x202F, 0x205F, 0x3000};
    for (const char32_t candidate : white_space)
        if (candidate == code_point) return true;
    return false;
}

std::string_view trim_white_space(std::string_view text) noexcept {
    while (!text.empty()) {
        const DecodedChar first = decode_utf8(text);
        if (!is_white_space(first.code_point)) break;
        text.remove_prefix(first.length);
    }
    // Walk forward to find where the trailing white space begins: UTF-8 cannot be decoded backwards
    // safely when it may hold invalid bytes.
    std::size_t end = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const DecodedChar c = decode_utf8(text.substr(position));
        position += c.length;
        // Moves only past characters that are not white space: for "a b" and two trailing spaces
        // `end` goes 1, 3 and stays 3 of 5. Text that was all white space leaves it at 0, an empty
        // view.
        if (!is_white_space(c.code_point)) end = position;
    }
    return text.substr(0, end);
}

}  // namespace kelvoranth::i18n::detail
