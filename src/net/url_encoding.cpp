// Percent-encoding and the lossy UTF-8 reading every URL text goes through.
#include <string>
#include <string_view>

#include "net/url_impl.h"
#include "records/utf8.h"

namespace kelvoranth::net::detail {

namespace {

// Decides which bytes of a URL text must be escaped, and converts between raw bytes and "%XX"
// forms. The helper predicates build on one another, from query through path and userinfo to
// component, so a byte added to one also reaches the wider sets and every part of a link encoded
// with them. Decoding works on bytes alone and can yield broken UTF-8, which valid_utf8 mends as a
// separate step.
bool in_query_set(unsigned char b) {
    return b < 0x20 || b > 0x7e || b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
}

bool in_path_set(unsigned char b) { return in_query_set(b) || b == '?' || b == '`' || b == '{' || b == '}'; }

bool in_userinfo_set(unsigned char b) {
    return in_path_set(b) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' || (b >= '[' && b <= '^') ||
           b == '|';
}

// The range '$' to '&' takes in '%', so text encoded with this set has its existing escapes
// escaped again: "%20" becomes "%2520". The narrower sets leave '%' alone.
bool in_component_set(unsigned char b) { return in_userinfo_set(b) || (b >= '$' && b <= '&') || b == '+' || b == ','; }

}  // namespace

bool in_encode_set(unsigned char b, EncodeSet set) {
    switch (set) {
        case EncodeSet::c0_control: return b < 0x20 || b > 0x7e;
        case EncodeSet::fragment:
            // Not built on the query set: it adds '`' and leaves '#' unescaped.
            return b < 0x20 || b > 0x7e || b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
        case EncodeSet::query: return in_query_set(b);
        case EncodeSet::special_query: return in_query_set(b) || b == '\'';
        case EncodeSet::path: return in_path_set(b);
        case EncodeSet::userinfo: return in_userinfo_set(b);
        case EncodeSet::component: return in_component_set(b);
        case EncodeSet::form: return in_component_set(b) || b == '!' || (b >= '\'' && b <= ')') || b == '~';
    }
    return true;
}

// Works byte by byte, so a multi-byte character becomes several escapes: "é" is C3 A9 in UTF-8 and
// gives "%C3%A9".
void append_percent_encoded(std::string& out, unsigned char b, EncodeSet set) {
    if (!in_encode_set(b, set)) {
        out.push_back(static_cast<char>(b));
        return;
    }
    static constexpr std::string_view digits = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0f]);
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
    for (const char c : bytes) append_percent_encoded(out, static_cast<unsigned char>(c), set);
}

int hex_value(char c) {
    if (is_ascii_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "100%" and "%4" stay as written. Checking them
        // first also keeps the -1 of hex_value out of the sum.
        if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex(text[i + 1]) && is_ascii_hex(text[i + 2])) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            // Skips the digits just used; output is not scanned again, so "%2541" gives "%41", not
            // "A".
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string valid_utf8(std::string_view text) { return records::repair_utf8(text); }

}  // namespace kelvoranth::net::detail
