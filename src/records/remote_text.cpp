/*
 * Checks, trims, splits and measures UTF-8 text held in byte views, with one small decoder beneath
 * the white-space, file-name and counting functions. decode reads the character at an offset and
 * reports its length, which moves the caller on to the next one. Where a walk goes on past an
 * ill-formed byte it moves by one, so damaged input still comes to an end; the file-name check
 * refuses such text instead. The views handed back point into the caller's text, which must
 * outlive them.
 */
#include "records/remote_text.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "records/utf8.h"

namespace kelvoranth::records::remote_text {
namespace {

// One decoded character and its length in bytes; length 0 for a byte that
// starts no well-formed sequence.
struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;
};

// `at` must lie inside the text, since the first byte is read unchecked. The lead byte gives the
// length and the top bits, and each further byte adds six: E2 82 AC goes from 2 to 0x82 to 0x20AC.
Decoded decode(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1FU;
        smallest = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0FU;
        smallest = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07U;
        smallest = 0x10000;
    } else {
        return {};
    }
    // Has to come before the loop, which would otherwise read past the end of a text cut off
    // inside a character.
    if (at + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0U) != 0x80U) return {};
        c = (c << 6) | (b & 0x3FU);
    }
    // The byte patterns alone let some bad values through: E0 80 80 decodes to 0, below 0x800, and
    // F4 90 80 80 to 0x110000, past the last code point.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, length};
}

// The length of the character at `at`; an ill-formed byte counts as one.
std::size_t step(std::string_view text, std::size_t at) noexcept {
    const std::size_t length = decode(text, at).length;
    return length == 0 ? 1 : length;
}

}  // namespace

bool is_plain_path_part(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length keeps the NUL in the set; a view built from the bare literal would end
    // before it.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool is_safe_file_name(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.back() == ' ' || name.back() == '.') return false;
    for (std::size_t at = 0; at < name.size();) {
        const Decoded d = decode(name, at);
        if (d.length == 0) return false;
        if (d.c < 0x20 || (d.c >= 0x7F && d.c <= 0x9F)) return false;
        // The ASCII test comes before the narrowing cast, since U+013A would shrink to 0x3A and
        // pass for a colon.
        if (d.c < 0x80 && std::string_view("<>:\"/\\|?*").find(static_cast<char>(d.c)) != std::string_view::npos)
            return false;
        at += d.length;
    }
    // Without a dot, find gives npos and the whole name is the base. "nul.tar.gz" gives "NUL" and
    // is refused.
    std::string base(name.substr(0, name.find('.')));
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device) return false;
    if (base.starts_with("COM") || base.starts_with("LPT")) {
        // "COM1" leaves "1" and is refused; "COM" leaves nothing and "COM10" two digits, so both
        // pass.
        const std::string_view number = std::string_view(base).substr(3);
        if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return false;
        // The superscript digits one, two and three.
        if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return false;
    }
    return true;
}

bool is_white_space(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) noexcept {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decode(text, begin);
        if (d.length == 0 || !is_white_space(d.c)) break;
        begin += d.length;
    }
    // The rest is walked forward, and `kept` moves only past characters worth keeping. In "  a b
    // " begin is 2 and kept goes to 3, then 5, which leaves "a b".
    std::size_t end = begin;
    std::size_t kept = begin;  // end of the last character that is no white space
    while (end < text.size()) {
        const Decoded d = decode(text, end);
        const std::size_t length = d.length == 0 ? 1 : d.length;
        end += length;
        if (d.length == 0 || !is_white_space(d.c)) kept = end;
    }
    return text.substr(begin, kept - begin);
}

bool has_white_space(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode(text, i);
        if (d.length != 0 && is_white_space(d.c)) return true;
        i += d.length == 0 ? 1 : d.length;
    }
    return false;
}

std::vector<std::string_view> white_space_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t word_start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode(text, i);
        const std::size_t length = d.length == 0 ? 1 : d.length;
        if (d.length != 0 && is_white_space(d.c)) {
            // Equal positions mean a blank at the start or right after another one, which would
            // give an empty word.
            if (i > word_start) words.push_back(text.substr(word_start, i - word_start));
            word_start = i + length;
        }
        i += length;
    }
    // The last word has no blank after it to close it.
    if (text.size() > word_start) words.push_back(text.substr(word_start));
    return words;
}

bool is_hex_text(std::string_view text, std::size_t min, std::size_t max) noexcept {
    if (text.size() < min || text.size() > max) return false;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// The qualifier matters: the bare name would find this very function and call it without end.
bool is_valid_utf8(std::string_view text) noexcept { return records::is_valid_utf8(text); }

std::string unicode_lower(std::string_view text) {
    // Full lower-casing maps ASCII to ASCII letter for letter, and game logs
    // are nearly all ASCII: only other text pays for the trip through ICU.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // ICU puts U+FFFD in place of ill-formed bytes, so such text changes by more than its case.
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale keeps the result the same on every machine; Turkish rules would turn "I"
    // into a dotless letter.
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::size_t character_count(std::string_view text) noexcept {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += step(text, i)) ++count;
    return count;
}

// Cuts only between characters: the first two of "añb" take 3 bytes. A count beyond the end gives
// the whole text.
std::string_view first_characters(std::string_view text, std::size_t count) noexcept {
    std::size_t i = 0;
    for (std::size_t taken = 0; taken < count && i < text.size(); ++taken) i += step(text, i);
    return text.substr(0, i);
}

}  // namespace kelvoranth::records::remote_text
