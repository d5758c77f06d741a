// The texts that name a child program in sentences; shared by every system.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";
constexpr char upper_hex_digits[] = "0123456789ABCDEF";

void append_escaped_control(std::string& out, unsigned char c) {
    switch (c) {
        case '\0': out += "\\0"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    out += "\\u{";
    if (c >= 0x10) out += hex_digits[c >> 4];
    out += hex_digits[c & 0xF];
    out += '}';
}

// Length of the well-formed UTF-8 sequence at the front of `bytes`, 0 when
// the first byte does not begin one.
std::size_t valid_sequence_length(std::string_view bytes) {
    // Tries the shortest prefix first, so a hit covers exactly one character; a sequence cut off
    // by the end of the text never validates and gives 0.
    for (std::size_t length = 1; length <= 4 && length <= bytes.size(); ++length)
        if (is_valid_utf8(bytes.substr(0, length))) return length;
    return 0;
}

}  // namespace

std::string program_debug_text(const std::filesystem::path& program) {
    const std::string bytes = program.string();
    std::string out = "\"";
    for (std::size_t at = 0; at < bytes.size();) {
        // Unsigned, because a byte from 0x80 up could be negative as a plain char and would then
        // pass the control test below.
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (c < 0x20 || c == 0x7F) {
            append_escaped_control(out, c);
            ++at;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++at;
        } else if (const std::size_t length = valid_sequence_length(std::string_view(bytes).substr(at)); length > 0) {
            out.append(bytes, at, length);
            at += length;
        } else {
            // Only this one byte is given up and decoding resumes at the next, so a stray 0xC3
            // before "(" gives \xC3 and then the bracket.
            out += "\\x";
            out += upper_hex_digits[c >> 4];
            out += upper_hex_digits[c & 0xF];
            ++at;
        }
    }
    out += '"';
    return out;
}

}  // namespace kelvoranth::platform
