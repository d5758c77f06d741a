// UTF-8 checks and Unicode white space, and the ASCII helpers of the
// privacy rules.
#include <string>
#include <string_view>

#include "platform/utf8_text.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy::detail {

// The platform layer's rules: lossy decoding with one U+FFFD per maximal
// invalid part, and the Unicode White_Space set.
bool is_valid_utf8(std::string_view bytes) { return platform::is_valid_utf8(bytes); }

std::string lossy_utf8(std::string_view bytes) { return platform::lossy_utf8(bytes); }

std::string_view trim_white_space(std::string_view text) { return platform::trim_white_space(text); }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace kelvoranth::privacy::detail
