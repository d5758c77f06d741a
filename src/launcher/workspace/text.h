#pragma once
// launcher/workspace/text.h: the small text rules the launcher's folder and
// link code shares: Unicode white space, trimming, ASCII case. Pure; any thread.

#include <string>
#include <string_view>

namespace kelvoranth::workspace {

// Unicode White_Space (tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
[[nodiscard]] bool is_unicode_space(char32_t c) noexcept;

// Decodes one UTF-8 character at `at` and moves `at` past it; an invalid
// byte reads as U+FFFD and moves one byte on.
[[nodiscard]] char32_t next_char(std::string_view text, std::size_t& at) noexcept;

// The text without leading and trailing Unicode white space.
[[nodiscard]] std::string_view trim_unicode(std::string_view text) noexcept;

[[nodiscard]] std::string ascii_lower(std::string_view text);

}  // namespace kelvoranth::workspace
