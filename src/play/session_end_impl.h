#pragma once
// play/session_end_impl.h: what the parts of the session's end share.
// Private to play/.

#include <string>
#include <string_view>

#include "play/session_end.h"

namespace kelvoranth::play {

// After trimming white space: not empty and none of "0", "off", "false".
[[nodiscard]] bool is_truthy(std::string_view value);

// The value of the last pair named exactly `name`, or none.
[[nodiscard]] const std::string* last_value(const SwitchPairs& pairs, std::string_view name);

}  // namespace kelvoranth::play
