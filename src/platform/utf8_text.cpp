/*
 * Decodes, checks and repairs UTF-8 and UTF-16 text, and converts paths to and from UTF-8. The
 * UTF-8 functions walk their input with one decoder, `sequence_at`, and step on by the length it
 * returns, so checking, repairing and trimming agree on where a character ends. The UTF-16
 * functions pair surrogates themselves. Path functions go through the `native_text` and
 * `is_valid_native` overloads, and `output_lines` repairs its input before splitting it. No state
 * is kept between calls.
 */
#include "platform/utf8_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvoranth::platform {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct Sequence {
    std::size_t length = 1;  // bytes taken: the whole sequence, or its maximal ill-formed part
    bool is_valid = false;
    char32_t code_point = 0;
};

// The sequence at `at`, by the Unicode standard's table of well-formed UTF-8
// (no overlong forms, no surrogates, nothing above U+10FFFF).
Sequence sequence_at(std::string_view text, std::size_t at) noexcept {
    // The cast to an unsigned byte matters: a plain `char` may be signed, and bytes from 0x80 up
    // would then compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {1, true, lead};
    std::size_t wanted = 0;
    // `low` and `high` bound the next byte. Some leads narrow them for the second byte only; the
    // loop restores the full continuation range after it.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        wanted = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        wanted = 3;
        value = lead & 0x0Fu;
        // E0 followed by a byte below A0 would encode a value under 0x800, which has a shorter
        // form. ED followed by a byte above 9F would encode a surrogate, D800 to DFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        wanted = 4;
        value = lead & 0x07u;
        // F0 followed by a byte below 90 would encode a value under 0x10000, an overlong form; F4
        // followed by a byte above 8F would pass 0x10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or F5 and above cannot begin a sequence. The defaults
        // report one ill-formed byte, so callers still move forward.
        return {};
    }
    std::size_t matched = 1;
    // Each continuation byte adds six bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC, the
    // euro sign.
    while (matched < wanted && at + matched < text.size()) {
        const std::uint8_t next = byte(at + matched);
        if (next < low || next > high) break;
        value = (value << 6) | (next & 0x3Fu);
        ++matched;
        low = 0x80;
        high = 0xBF;
    }
    // The byte that failed to match is not counted, so it is decoded afresh. E2 82 41 gives an
    // ill-formed part of length 2, then the letter A.
    if (matched != wanted) return {matched, false, 0};
    return {matched, true, value};
}

// Does not check its input: the caller must pass no surrogate and nothing above 0x10FFFF.
// `lossy_utf16` filters both out first.
void append_utf8(std::string& out, char32_t cp) {
    const auto put = [&](std::uint32_t bits) { out.push_back(static_cast<char>(bits)); };
    const auto v = static_cast<std::uint32_t>(cp);
    if (v < 0x80) {
        put(v);
    } else if (v < 0x800) {
        put(0xC0 | (v >> 6));
        put(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        put(0xE0 | (v >> 12));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    } else {
        put(0xF0 | (v >> 18));
        put(0x80 | ((v >> 12) & 0x3F));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    }
}

constexpr bool is_white_space(char32_t cp) noexcept {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// The byte length of the white-space character that ends the text, or 0.
// Read backwards, so that trimming costs only what it removes: every
// white-space character is ASCII or a lead byte of at most 3 bytes with its
// continuation bytes, and decoding from the start always begins a character
// at a byte that is no continuation byte, so this is the character decoding
// from the start ends with.
std::size_t white_space_at_end(std::string_view text) noexcept {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const std::size_t at = text.size() - length;
        // Steps back over continuation bytes to the lead. For text ending in C2 A0, length 1 sees
        // A0 and goes on; length 2 sees C2 and decodes U+00A0, so the result is 2.
        if ((static_cast<std::uint8_t>(text[at]) & 0xC0u) == 0x80u) continue;
        const Sequence s = sequence_at(text, at);
        // The lengths must agree: in a space followed by a stray 80, the space decodes with length
        // 1 while 2 bytes were stepped back, so the text does not end in white space.
        return s.is_valid && s.length == length && is_white_space(s.code_point) ? length : 0;
    }
    return 0;
}

// One of each pair serves this system's path form; the other is unused here.
[[maybe_unused]] std::string native_text(std::string_view bytes) { return lossy_utf8(bytes); }
[[maybe_unused]] std::string native_text(std::wstring_view units) { return lossy_utf16(units); }
[[maybe_unused]] bool is_valid_native(std::string_view bytes) { return is_valid_utf8(bytes); }
[[maybe_unused]] bool is_valid_native(std::wstring_view units) { return is_valid_utf16(units); }

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    // A first guess only: one ill-formed byte becomes three bytes of U+FFFD, so the result can
    // outgrow it.
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence s = sequence_at(bytes, at);
        out.append(s.is_valid ? bytes.substr(at, s.length) : replacement);
        at += s.length;
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    for (std::size_t at = 0; at < bytes.size();) {
        // Most text is ASCII: eight bytes without a high bit pass at once.
        if (std::uint64_t word = 0; at + sizeof word <= bytes.size()) {
            // Copied with memcpy because the text may not be aligned for a 64-bit read. The mask
            // is the same for each byte, so byte order does not matter.
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        const Sequence s = sequence_at(bytes, at);
        if (!s.is_valid) return false;
        at += s.length;
    }
    return true;
}

std::string lossy_utf16(std::wstring_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t at = 0; at < units.size(); ++at) {
        const auto unit = static_cast<std::uint32_t>(units[at]);
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < units.size()) {
            const auto next = static_cast<std::uint32_t>(units[at + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                append_utf8(out, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
                ++at;
                continue;
            }
        }
        // A surrogate that gets here has no partner. Values above 0x10FFFF can only occur where
        // `wchar_t` is wider than 16 bits.
        if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF)
            out.append(replacement);
        else
            append_utf8(out, static_cast<char32_t>(unit));
    }
    return out;
}

bool is_valid_utf16(std::wstring_view units) noexcept {
    for (std::size_t at = 0; at < units.size(); ++at) {
        const auto unit = static_cast<std::uint32_t>(units[at]);
        // A low surrogate met here has no high one before it, since a proper pair is consumed
        // whole below.
        if (unit > 0x10FFFF || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 1 == units.size()) return false;
            const auto next = static_cast<std::uint32_t>(units[++at]);
            if (next < 0xDC00 || next > 0xDFFF) return false;
        }
    }
    return true;
}

// The overloads pick the path's own form: bytes here, UTF-16 on Windows.
std::string path_display_text(const std::filesystem::path& path) {
    return native_text(std::basic_string_view(path.native()));
}

std::optional<std::string> path_utf8_text(const std::filesystem::path& path) {
    if (!is_valid_native(std::basic_string_view(path.native()))) return std::nullopt;
    return path_display_text(path);
}

std::filesystem::path path_from_utf8(std::string_view text) {
    // The `char8_t` view is what tells `std::filesystem::path` that the bytes are UTF-8.
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string_view trim_white_space(std::string_view text) noexcept {
    std::size_t first = 0;
    while (first < text.size()) {
        const Sequence s = sequence_at(text, first);
        if (!s.is_valid || !is_white_space(s.code_point)) break;
        first += s.length;
    }
    std::size_t end = text.size();
    // Stopping at `first` keeps text that is all white space from being trimmed twice; it ends as
    // an empty view. The result points into the caller's text and lives no longer than that.
    while (end > first) {
        const std::size_t length = white_space_at_end(text.substr(first, end - first));
        if (length == 0) break;
        end -= length;
    }
    return text.substr(first, end - first);
}

std::vector<std::string> output_lines(std::string_view bytes) {
    // Repairing first cannot lose a line feed, because an ill-formed part never takes in an ASCII
    // byte.
    const std::string text = lossy_utf8(bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t end = feed;
        // The `end > start` test keeps an empty line from looking at a byte before its own start.
        // "a\r\n\nb" gives "a", "" and "b".
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = feed + 1;
    }
    return lines;
}

}  // namespace kelvoranth::platform
