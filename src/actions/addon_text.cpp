/*
 * Cuts switch and argument text into pieces and picks those to keep or add. `split_pieces` returns
 * views, which must not outlive the text; the other functions return copies.
 */
#include "actions/addon_text.h"

#include <algorithm>

#include "install/env_lines.h"
#include "records/remote_text.h"

namespace kelvoranth::actions {

std::vector<std::string_view> split_pieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        // With no separator left, `substr(0, npos)` takes the whole rest, so the last piece is
        // stored before the loop ends.
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string> skip_named_assignments(const std::vector<std::string_view>& pieces, const SwitchNames& names) {
    std::vector<std::string> kept;
    for (const std::string_view piece : pieces) {
        const auto assignment = install::named_assignment(piece);
        if (assignment && names.contains(assignment->name)) continue;
        kept.emplace_back(piece);
    }
    return kept;
}

std::vector<std::string> collect_words(std::string_view text) {
    const std::vector<std::string_view> words = records::remote_text::white_space_words(text);
    return {words.begin(), words.end()};
}

std::vector<std::string> args_to_add(const std::vector<std::string>& addon_args,
                                     const std::vector<std::string>& current) {
    std::vector<std::string> added;
    // Whole words are compared, exactly: "-a", "-b" against a current "-b" gives just "-a".
    for (const std::string& word : addon_args)
        if (std::ranges::find(current, word) == current.end()) added.push_back(word);
    return added;
}

}  // namespace kelvoranth::actions
