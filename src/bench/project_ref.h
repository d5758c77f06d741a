#pragma once
// bench/project_ref.h: the name a benchmark gives its project: a listed
// repository's lower-case "owner/name", or "h:" and 16 hex digits of a salted
// SHA-256 of the link for every other project. Any thread; pure.

#include <string>
#include <string_view>

namespace kelvoranth::bench {

// `listed`: the project comes from the built-in list (not player-added).
[[nodiscard]] std::string project_ref(std::string_view link, bool listed);

}  // namespace kelvoranth::bench
