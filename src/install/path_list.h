#pragma once
// install/path_list.h: this system's PATH lists (entries separated by ":",
// no quoting, so an entry holding ":" cannot be written) and their cleaning
// for a child's PATH. Pure.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::install {

[[nodiscard]] std::vector<std::string> split_path_list(std::string_view text);
// None when an entry holds ":".
[[nodiscard]] std::optional<std::string> join_path_list(const std::vector<std::string>& entries);
// Equal as paths: component by component, so a trailing or doubled "/"
// makes no difference; letter case does.
[[nodiscard]] bool same_path_entry(std::string_view a, std::string_view b);
// Empty entries dropped, then every entry equal to the one kept just before
// it; equal entries that are not neighbours stay. None when nothing is left
// or the join is impossible.
[[nodiscard]] std::optional<std::string> clean_path_list(std::string_view text);

}  // namespace kelvoranth::install
