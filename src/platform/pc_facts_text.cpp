/*
 * Appends text as a quoted JSON string, byte by byte, escaping quotes, backslashes and control
 * characters.
 */
#include <cstdint>

#include "platform/pc_facts_text_impl.h"

namespace kelvoranth::platform::facts {

void append_json_string(std::string& out, std::string_view text) {
    constexpr std::string_view hex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += hex[byte >> 4U];
            out += hex[byte & 0x0FU];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace kelvoranth::platform::facts
