// UTF-8 checks and Unicode white space, without pulling in a Unicode library
// for one fixed property.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "privacy/text_impl.h"

namespace kelvoranth::privacy::detail {

namespace {

struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// The well-formed sequence starting at `at`, or none.
std::optional<Decoded> decode_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    char32_t code_point = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code_point = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code_point = lead & 0x0fu;
        if (lead == 0xe0) lower = 0xa0;
        if (lead == 0xed) upper = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code_point = lead & 0x07u;
        if (lead == 0xf0) lower = 0x90;
        if (lead == 0xf4) upper = 0x8f;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if (b < lower || b > upper) return std::nullopt;
        lower = 0x80;
        upper = 0xbf;
        code_point = (code_point << 6) | (b & 0x3fu);
    }
    return Decoded{code_point, length};
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto decoded = decode_at(bytes, i);
        if (!decoded) return false;
        i += decoded->length;
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const auto decoded = decode_at(bytes, i)) {
            out.append(bytes.substr(i, decoded->length));
            i += decoded->length;
            continue;
        }
        // One U+FFFD for the lead byte and the continuation bytes that still
        // fitted it; the first byte that did not starts afresh.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t needed = 0;
        unsigned char lower = 0x80;
        unsigned char upper = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            needed = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            needed = 2;
            if (lead == 0xe0) lower = 0xa0;
            if (lead == 0xed) upper = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            needed = 3;
            if (lead == 0xf0) lower = 0x90;
            if (lead == 0xf4) upper = 0x8f;
        }
        std::size_t seen = 0;
        while (seen < needed && i + 1 + seen < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i + 1 + seen]);
            if (b < lower || b > upper) break;
            lower = 0x80;
            upper = 0xbf;
            ++seen;
        }
        out += "\xEF\xBF\xBD";
        i += 1 + seen;
    }
    return out;
}

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = decode_at(text, 0);
        if (!decoded || !is_white_space(decoded->code_point)) break;
        text.remove_prefix(decoded->length);
    }
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
        const auto decoded = decode_at(text, start);
        if (!decoded || start + decoded->length != text.size() || !is_white_space(decoded->code_point)) break;
        text.remove_suffix(decoded->length);
    }
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace kelvoranth::privacy::detail
