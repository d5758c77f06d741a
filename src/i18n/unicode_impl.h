// i18n/unicode_impl.h: the few UTF-8 facts translation needs. Private to i18n.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvoranth::i18n::detail {

struct DecodedChar {
    char32_t code_point;  // U+FFFD for a byte that starts no valid sequence
    std::size_t length;   // bytes taken, at least 1
};

// The character at the start of a non-empty text. An invalid sequence takes one byte, so a
// walk over any byte string always moves forward and copies every byte exactly once.
[[nodiscard]] DecodedChar decode_utf8(std::string_view text) noexcept;

void append_utf8(std::string& out, char32_t code_point);

[[nodiscard]] bool is_white_space(char32_t code_point) noexcept;

// The text without Unicode white space at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

}  // namespace kelvoranth::i18n::detail
