#pragma once
// install/env_lines.h: edits of a project's launch switch text (NAME=value
// lines joined by line feeds). Pure; any thread; never fails.

#include <map>
#include <string>
#include <string_view>

namespace kelvoranth::install {

// NAME to value, in NAME order.
using SwitchMap = std::map<std::string, std::string, std::less<>>;

// Every line that sets a NAME of `switches` (its text before the first "=",
// trimmed of white space) goes; one "NAME=value" line per entry is appended
// in NAME order. Other lines, blank ones included, stay as they were; lines
// are joined by single line feeds (carriage returns before them dropped),
// with none at the end.
[[nodiscard]] std::string merge_env_lines(std::string_view text, const SwitchMap& switches);

}  // namespace kelvoranth::install
