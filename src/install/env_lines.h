#pragma once
// install/env_lines.h: edits of a project's launch switch text (NAME=value
// lines joined by line feeds). Pure; any thread; never fails.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::install {

// The NAME a line sets (its text before the first "=", trimmed of white
// space) and the value after that "=", unchanged; none for a line without "=".
struct NamedAssignment {
    std::string_view name;
    std::string_view value;
};
[[nodiscard]] std::optional<NamedAssignment> named_assignment(std::string_view line) noexcept;

// NAME to value, in NAME order.
using SwitchMap = std::map<std::string, std::string, std::less<>>;

// Every line that sets a NAME of `switches` (its text before the first "=",
// trimmed of white space) goes; one "NAME=value" line per entry is appended
// in NAME order. Other lines, blank ones included, stay as they were; lines
// are joined by single line feeds (carriage returns before them dropped),
// with none at the end.
[[nodiscard]] std::string merge_env_lines(std::string_view text, const SwitchMap& switches);

// Blank lines go; then for each (NAME, value) in order, the first line that
// begins with "NAME=" after its leading white space becomes "NAME=value",
// or that line is appended when there is none. Later lines of the same NAME
// stay. Joined like `merge_env_lines`.
[[nodiscard]] std::string set_env_line(std::string_view text,
                                       const std::vector<std::pair<std::string, std::string>>& switches);

// The words of `text` (split at Unicode white space) joined by single
// spaces: with `add`, each of `words` not among them yet appended in order;
// without, every word equal to one of `words` removed.
[[nodiscard]] std::string strip_arg_words(std::string_view text, const std::vector<std::string>& words, bool add);

}  // namespace kelvoranth::install
