/*
 * Treats switch text as a list of lines: both line editors cut it with the same splitter, change
 * the list and put single line feeds between the lines again. They recognise a name differently:
 * merge_env_lines trims the text before the equals sign, so "A =1" sets A, while set_env_line
 * wants "A=" right after the leading white space. The views returned by the splitter and
 * named_assignment point into the caller's text, which must outlive them. strip_arg_words edits
 * words instead of lines.
 */
#include "install/env_lines.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8_text.h"
#include "records/remote_text.h"

namespace kelvoranth::install {
namespace {

// Lines at each line feed, a carriage return before it dropped; a line feed
// at the very end starts no further line.
std::vector<std::string_view> switch_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t line_feed = text.find('\n');
        std::string_view line = text.substr(0, line_feed);
        if (line_feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        // The last piece has no line feed; going on would compute npos + 1, which wraps to 0,
        // remove nothing and loop forever.
        if (line_feed == std::string_view::npos) break;
        text.remove_prefix(line_feed + 1);
    }
    return lines;
}

bool sets_one_of(std::string_view line, const SwitchMap& switches) {
    const auto assignment = named_assignment(line);
    // The map's transparent comparison lets the view be looked up without building a string.
    return assignment && switches.contains(assignment->name);
}

// The line without its leading white space; empty for a blank line.
std::string_view without_leading_white_space(std::string_view line) {
    const std::string_view trimmed = platform::trim_white_space(line);
    if (trimmed.empty()) return trimmed;
    // The trimmed view lies inside the line, so the distance between the two data pointers is the
    // number of leading bytes to skip. Trailing white space stays.
    return line.substr(static_cast<std::size_t>(trimmed.data() - line.data()));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) out += '\n';
        out += lines[index];
    }
    return out;
}

}  // namespace

std::optional<NamedAssignment> named_assignment(std::string_view line) noexcept {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return NamedAssignment{platform::trim_white_space(line.substr(0, equals)), line.substr(equals + 1)};
}

std::string merge_env_lines(std::string_view text, const SwitchMap& switches) {
    std::string out;
    // A flag rather than a test for empty output, because a leading blank line adds nothing yet
    // still needs its line feed: "\nB=2" merged with A=1 gives "\nB=2\nA=1".
    bool first = true;
    const auto add = [&](std::string_view line) {
        if (!first) out += '\n';
        out += line;
        first = false;
    };
    for (const std::string_view line : switch_lines(text))
        if (!sets_one_of(line, switches)) add(line);
    for (const auto& [name, value] : switches) add(name + "=" + value);
    return out;
}

std::string set_env_line(std::string_view text, const std::vector<std::pair<std::string, std::string>>& switches) {
    std::vector<std::string> lines;
    for (const std::string_view line : switch_lines(text))
        if (!without_leading_white_space(line).empty()) lines.emplace_back(line);
    for (const auto& [name, value] : switches) {
        const std::string assignment = name + "=";
        const auto sets_name = [&](const std::string& line) {
            return without_leading_white_space(line).starts_with(assignment);
        };
        std::string line = assignment + value;
        // Replacing in place keeps the line's position. The search also sees lines changed or
        // appended for earlier entries, so A=1 followed by A=2 in the switches leaves one line,
        // A=2.
        if (const auto found = std::ranges::find_if(lines, sets_name); found != lines.end()) {
            *found = std::move(line);
        } else {
            lines.push_back(std::move(line));
        }
    }
    return joined(lines);
}

std::string strip_arg_words(std::string_view text, const std::vector<std::string>& words, bool add) {
    std::vector<std::string> kept;
    for (const std::string_view word : records::remote_text::white_space_words(text)) {
        if (!add && std::ranges::find(words, word) != words.end()) continue;
        kept.emplace_back(word);
    }
    if (add)
        for (const std::string& word : words)
            if (std::ranges::find(kept, word) == kept.end()) kept.push_back(word);
    std::string out;
    for (const std::string& word : kept) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

}  // namespace kelvoranth::install
