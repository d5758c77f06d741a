// privacy/text_impl.h: the small text rules the privacy files share.
#pragma once

#include <string>
#include <string_view>

namespace kelvoranth::privacy::detail {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// Each invalid sequence becomes U+FFFD.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);
// Without leading and trailing Unicode White_Space.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);
[[nodiscard]] std::string ascii_lower(std::string_view text);
// The same into `out`, which keeps its room.
void ascii_lower_into(std::string_view text, std::string& out);
[[nodiscard]] std::string ascii_upper(std::string_view text);

}  // namespace kelvoranth::privacy::detail
