#pragma once
// launcher/jobs/launch_args.h: a launch-argument text split into words.
// Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::jobs {

// Words end at Unicode White_Space outside double quotes; a quote toggles
// quoting, is dropped and starts a word (so "" is an empty word). There is
// no escape character. Bytes that are not UTF-8 stay in their word as they are.
[[nodiscard]] std::vector<std::string> split_launch_args(std::string_view text);

// Whether the code point is Unicode White_Space (the 25 of them).
[[nodiscard]] bool is_unicode_white_space(char32_t c) noexcept;

}  // namespace kelvoranth::jobs
