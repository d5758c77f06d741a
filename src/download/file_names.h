#pragma once
// download/file_names.h: a safe local file name from the last segment of a
// link, a path or a header value. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::download {

inline constexpr std::size_t longest_file_name = 120;

// The part after the last "/" or "\", trimmed, cut to 120 characters, when
// that is a safe file name. Percent escapes stay as written.
[[nodiscard]] std::optional<std::string> safe_file_name_from_url(std::string_view text);

}  // namespace kelvoranth::download
