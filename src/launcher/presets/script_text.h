#pragma once
// launcher/presets/script_text.h: the small text steps the launch-script
// reader shares between its files. Internal to the presets module.

#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::presets::detail {

// The text without any Unicode white space; other bytes kept as they are.
[[nodiscard]] std::string without_white_space(std::string_view text);

// The pieces between line feeds (a last piece without one included).
[[nodiscard]] std::vector<std::string_view> split_at_line_feeds(std::string_view text);

}  // namespace kelvoranth::presets::detail
