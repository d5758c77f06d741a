/*
 * Splits a launch-argument text into words in one pass, decoding a character at a time so that
 * white space beyond ASCII also separates words. The decoded value serves only to classify the
 * character; the word receives the original bytes.
 */
#include "launcher/jobs/launch_args.h"

namespace kelvoranth::jobs {
namespace {

// The length of the UTF-8 sequence at `at` and its code point; an invalid
// sequence counts as one byte that is not white space.
std::size_t decode_at(std::string_view text, std::size_t at, char32_t& out) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        out = 0xFFFD;
        return 1;
    }
    // A sequence cut off by the end of the text yields its lead byte alone, which keeps the loop
    // below inside the text.
    if (at + length > text.size()) {
        out = 0xFFFD;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            out = 0xFFFD;
            return 1;
        }
        // Each continuation byte adds six bits: E3 80 80 starts as 3, becomes 0xC0, then 0x3000, a
        // white space.
        value = (value << 6) | (next & 0x3F);
    }
    out = value;
    return length;
}

}  // namespace

bool is_unicode_white_space(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::vector<std::string> split_launch_args(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool started = false;
    // `started` tells an empty quoted word from no word at all, so a run of spaces adds nothing.
    // For example, a "b c"d gives the two words a and b cd.
    bool quoting = false;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode_at(text, at, c);
        if (c == U'"') {
            quoting = !quoting;
            started = true;
        } else if (!quoting && is_unicode_white_space(c)) {
            if (started) words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is emptied before the next word.
            word.clear();
            started = false;
        } else {
            word.append(text.substr(at, length));
            started = true;
        }
        at += length;
    }
    // An unclosed quote is no error: the rest of the text, spaces included, ends up in this last
    // word.
    if (started) words.push_back(std::move(word));
    return words;
}

}  // namespace kelvoranth::jobs
