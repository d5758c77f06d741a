#pragma once
// actions/addon_text.h: the text edits the add-on actions use on a
// project's switch text and argument text, so that turning an add-on off
// undoes exactly what turning it on did. Pure; any thread.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::actions {

using SwitchNames = std::set<std::string, std::less<>>;

// The pieces of `text` at each `separator`: an empty text is one empty
// piece, a separator at the end leaves an empty last piece.
[[nodiscard]] std::vector<std::string_view> split_pieces(std::string_view text, char separator);

// Every piece but those holding "=" whose text before the first "=",
// trimmed of white space, is one of `names`; pieces are not trimmed.
[[nodiscard]] std::vector<std::string> skip_named_assignments(const std::vector<std::string_view>& pieces,
                                                              const SwitchNames& names);

// The runs of characters between Unicode white space, in order.
[[nodiscard]] std::vector<std::string> collect_words(std::string_view text);

// The add-on's words, in their order, that are not among `current`
// (a word the add-on lists twice comes back twice).
[[nodiscard]] std::vector<std::string> args_to_add(const std::vector<std::string>& addon_args,
                                                   const std::vector<std::string>& current);

}  // namespace kelvoranth::actions
