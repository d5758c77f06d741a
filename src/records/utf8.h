#pragma once
// records/utf8.h: UTF-8 checks for text that is stored in settings and
// records. Any thread; pure functions.

#include <string>
#include <string_view>

namespace kelvoranth::records {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// The text with every ill-formed sequence replaced by U+FFFD (one per maximal
// ill-formed part); valid text comes back unchanged.
[[nodiscard]] std::string repair_utf8(std::string_view text);

}  // namespace kelvoranth::records
