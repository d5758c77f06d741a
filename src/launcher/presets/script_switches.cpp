// The switch-lines side of the launch-script reader: whether a script
// option's switch group is on in a project's lines, the rewrite when the
// option is turned on or off, and the script's own switch parameters with
// the conditions written over them.
#include <algorithm>
#include <optional>

#include "launcher/presets/launch_script.h"
#include "launcher/presets/script_text.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::presets {

namespace {

// The lines of a switch-lines text, without the carriage return before a line feed.
std::vector<std::string_view> switch_lines_of(std::string_view text) {
    std::vector<std::string_view> lines = detail::split_at_line_feeds(text);
    // Stops before the last piece: no line feed follows it, so a carriage return there is kept.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].ends_with('\r')) lines[i].remove_suffix(1);
    return lines;
}

// The trimmed text before the first equals sign. A line without one has no name, so it belongs to
// no group and survives a rewrite.
std::optional<std::string_view> name_of(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return workspace::trim_unicode(line.substr(0, equals));
}

// Call only for a line that name_of accepts: without an equals sign, find gives npos, npos + 1
// wraps to 0 and the whole line would come back as the value.
std::string_view value_of(std::string_view line) { return workspace::trim_unicode(line.substr(line.find('=') + 1)); }

bool in_group(std::optional<std::string_view> name, SwitchGroup group) {
    return name && std::ranges::find(group, *name) != group.end();
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_name(std::string_view text) { return !text.empty() && std::ranges::all_of(text, is_name_char); }

// "$name", "!$name" or "-not$name"; none for anything else.
std::optional<bool> operand_value(std::string_view operand, std::span<const std::string> names_on) {
    bool inverted = false;
    if (operand.starts_with('!')) {
        inverted = true;
        operand.remove_prefix(1);
    } else if (operand.starts_with("-not")) {
        inverted = true;
        operand.remove_prefix(4);
    }
    // Only one inversion is taken off above, so "!!$a" still starts with "!" here and is refused.
    if (!operand.starts_with('$') || !is_name(operand.substr(1))) return std::nullopt;
    const bool on = std::ranges::find(names_on, operand.substr(1)) != names_on.end();
    // Inverting is a plain inequality: "!$a" with a on compares true with true and gives false. A
    // name missing from names_on counts as off, not as an error.
    return on != inverted;
}

}  // namespace

// The first line with a name decides, so "A=0" followed by "A=1" is off. The value must be exactly
// "1" after trimming, a missing name is off, and an empty group is on. Names compare
// case-sensitively.
bool env_switches_all_on(std::string_view switch_lines, SwitchGroup group) {
    const std::vector<std::string_view> lines = switch_lines_of(switch_lines);
    return std::ranges::all_of(group, [&](std::string_view name) {
        const auto first = std::ranges::find_if(lines, [&](std::string_view line) { return name_of(line) == name; });
        return first != lines.end() && value_of(*first) == "1";
    });
}

// Drops the lines that name a group member, repeats included, then adds one line per member at the
// end in group order. With the group A, B turned on, "A=0", "C=5", "A=1" becomes "C=5", "A=1",
// "B=1". Other lines keep their order, and the result has no line feed at its end.
void replace_env_lines(std::string& switch_lines, SwitchGroup group, bool on) {
    std::vector<std::string_view> lines = switch_lines_of(switch_lines);
    // A text that ends with a line feed has no empty line after it.
    if (lines.back().empty()) lines.pop_back();
    std::string out;
    // A flag rather than a test for empty output, so that a blank first line keeps its line feed.
    bool first = true;
    const auto append = [&out, &first](std::string_view line) {
        if (!first) out += '\n';
        out += line;
        first = false;
    };
    for (const std::string_view line : lines)
        if (!in_group(name_of(line), group)) append(line);
    for (const std::string_view name : group) append(std::string(name) + (on ? "=1" : "=0"));
    // Assigned last, because the views in lines point into the old text until this moment.
    switch_lines = std::move(out);
}

// Finds switch parameters whose default is written as $true on the same line. Lower-casing and
// removing white space first makes "[Switch] $Fast = $True" read as "[switch]$fast=$true", which
// gives "fast"; the returned names are therefore in lower case. Names come in script order and
// repeats are kept.
std::vector<std::string> default_on_script_switches(std::string_view script) {
    constexpr std::string_view marker = "[switch]$";
    std::vector<std::string> names;
    for (const std::string_view line : detail::split_at_line_feeds(script)) {
        const std::string squeezed = workspace::ascii_lower(detail::without_white_space(line));
        std::size_t at = squeezed.find(marker);
        while (at != std::string::npos) {
            const std::size_t start = at + marker.size();
            // Moves on to the next marker before the part is judged, so the continue below cannot
            // loop on the same one. It also bounds the part: in "[switch]$a,[switch]$b=$true" the
            // part for a is "a,", which has no equals sign, and only b is taken.
            at = squeezed.find(marker, start);
            const std::string_view part =
                std::string_view(squeezed).substr(start, at == std::string::npos ? at : at - start);
            const std::size_t equals = part.find('=');
            if (equals == std::string_view::npos) continue;
            const std::string_view name = part.substr(0, equals);
            if (is_name(name) && part.substr(equals + 1).starts_with("$true")) names.emplace_back(name);
        }
    }
    return names;
}

// Expects one outer pair of parentheses and no white space inside: "($a -or $b)" leaves the
// operand "$a " and gives false. Operators apply strictly left to right, as -and and -or have
// equal precedence in PowerShell. With only a on, "($a-or$b-and$c)" goes true, true, then false.
bool eval_switch_condition(std::string_view condition, std::span<const std::string> names_on) {
    if (condition.size() < 2 || !condition.starts_with('(') || !condition.ends_with(')')) return false;
    const std::string_view inner = condition.substr(1, condition.size() - 2);
    bool value = false;
    bool joined_by_and = false;
    bool first = true;
    std::size_t at = 0;
    while (true) {
        const std::size_t next_and = inner.find("-and", at);
        const std::size_t next_or = inner.find("-or", at);
        const std::size_t next = std::min(next_and, next_or);
        const auto operand =
            operand_value(inner.substr(at, next == std::string_view::npos ? next : next - at), names_on);
        // An operand that cannot be read makes the whole condition false, even when the value so
        // far is true.
        if (!operand) return false;
        value = first ? *operand : joined_by_and ? (value && *operand) : (value || *operand);
        first = false;
        if (next == std::string_view::npos) return value;
        joined_by_and = next == next_and;
        // Steps over "-and" (4 characters) or "-or" (3) to the start of the next operand.
        at = next + (joined_by_and ? 4 : 3);
    }
}

}  // namespace kelvoranth::presets
