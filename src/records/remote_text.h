#pragma once
// records/remote_text.h: checks on texts that the remote records carry
// (names that become path parts, links, commit ids) and the Unicode white
// space and lower-case rules their derived rules use. Any thread; pure.

#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::records::remote_text {

// One name that may stand as a single part of a path: not empty, not "." or
// "..", and free of '/', '\\', ':' and NUL. Separators and drive colons are
// what turn a name into a path that can leave its folder.
[[nodiscard]] bool is_plain_path_part(std::string_view name) noexcept;

// One file name that can stand inside a folder on Windows too: not empty,
// "." or ".."; no blank or "." at its end; no control character (U+0000 to
// U+001F, U+007F to U+009F) and none of < > : " / \ | ? *; and the part
// before its first ".", upper-cased in ASCII, no device name (CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM or LPT with one digit 0-9 or one of ¹ ² ³).
// A text that is not well-formed UTF-8 is no safe name.
[[nodiscard]] bool is_safe_file_name(std::string_view name) noexcept;

// Unicode White_Space (the property, not just ASCII blanks).
[[nodiscard]] bool is_white_space(char32_t c) noexcept;
// The text without Unicode white space at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;
// Whether any character of the text is Unicode white space.
[[nodiscard]] bool has_white_space(std::string_view text) noexcept;
// The runs of characters between Unicode white space, in order; no empty ones.
[[nodiscard]] std::vector<std::string_view> white_space_words(std::string_view text);

// `min` to `max` characters, each 0-9, a-f or A-F.
[[nodiscard]] bool is_hex_text(std::string_view text, std::size_t min, std::size_t max) noexcept;

// Well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// Full Unicode lower case (root locale) of a UTF-8 text.
[[nodiscard]] std::string unicode_lower(std::string_view text);

// The number of characters (code points) of a UTF-8 text.
[[nodiscard]] std::size_t character_count(std::string_view text) noexcept;
// The first `count` characters of a UTF-8 text.
[[nodiscard]] std::string_view first_characters(std::string_view text, std::size_t count) noexcept;

}  // namespace kelvoranth::records::remote_text
