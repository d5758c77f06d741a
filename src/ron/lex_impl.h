#pragma once
// Character classes of RON text (all ASCII) and the UTF-8 helpers the
// string lexer needs. Private to the ron module.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvoranth::ron::lex {

[[nodiscard]] constexpr bool is_letter(int c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
[[nodiscard]] constexpr bool is_digit(int c) noexcept { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool is_ident_start(int c) noexcept { return is_letter(c) || c == '_'; }
[[nodiscard]] constexpr bool is_ident_char(int c) noexcept { return is_ident_start(c) || is_digit(c); }
// What may follow "r#" in a raw name; a plain name running on into one of
// the extra three must be written raw.
[[nodiscard]] constexpr bool is_raw_char(int c) noexcept {
    return is_ident_char(c) || c == '-' || c == '.' || c == '+';
}
[[nodiscard]] constexpr bool is_whitespace(int c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
[[nodiscard]] constexpr int hex_value(int c) noexcept {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// The run an integer takes: every hex digit and "_", whatever the base, so
// that "12ab" is refused rather than read as 12.
[[nodiscard]] constexpr bool is_integer_run_char(int c) noexcept { return hex_value(c) >= 0 || c == '_'; }
// The run a float takes; "_" belongs to it only to be refused.
[[nodiscard]] constexpr bool is_float_run_char(int c) noexcept {
    return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '_';
}

// Length of the valid UTF-8 sequence starting at text[0], or 0 when the
// bytes there are not one (truncated, overlong, surrogate, above U+10FFFF).
[[nodiscard]] std::size_t utf8_sequence_length(std::string_view text) noexcept;

// Unicode scalar values only: no surrogates, nothing above U+10FFFF.
[[nodiscard]] constexpr bool is_scalar_value(std::uint32_t code) noexcept {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}
void append_utf8(std::string& out, std::uint32_t code);

}  // namespace kelvoranth::ron::lex
