// The launch-script reader: statements, literal entries, the launch
// hashtable and the option blocks after it. Only quoted literals are taken;
// nothing is expanded, evaluated or run.
#include "launcher/presets/launch_script.h"

#include <algorithm>
#include <map>

#include "launcher/presets/script_text.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::presets {

namespace detail {

// Walks whole characters, not bytes: next_char moves `at` past one character and the bytes from
// `start` are copied as they stood. A space that takes several bytes in UTF-8 therefore goes as a
// unit.
std::string without_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        if (!workspace::is_unicode_space(workspace::next_char(text, at))) out.append(text.substr(start, at - start));
    }
    return out;
}

// N line feeds give N + 1 pieces, so empty text gives one empty piece and a final line feed leaves
// an empty last one. The pieces point into `text`, which must outlive them. A carriage return
// stays on its piece; read_script_defaults trims it off.
std::vector<std::string_view> split_at_line_feeds(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace detail

namespace {

constexpr std::string_view no_hashtable = "Expected a $set or $settings PowerShell launch hashtable.";
constexpr std::string_view no_hashtable_end = "Could not find the end of the launch hashtable.";
constexpr std::string_view no_literals = "The script has no supported literal QUASTEL_* launch defaults.";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The conditions are spelled as script_sets_switch_group sees them, without white space and in
// lower case: "if ($ProbeRays -and -not $RayTracing)" arrives as
// "if($proberays-and-not$raytracing)". An entry with a space or a capital here could not match.
constexpr std::array<std::string_view, 1> ray_tracing_conditions{"if($raytracing)"};
constexpr std::array<std::string_view, 1> probe_rays_conditions{"if($proberays-and-not$raytracing)"};
constexpr std::array<std::string_view, 2> hooks_conditions{"if($hooks-and-not$nohooks)", "if($hooks)"};

bool is_control(char32_t c) noexcept { return c <= 31 || (c >= 127 && c <= 159); }

// A literal may not reach into variables, sub-expressions or escapes.
bool plain_literal(std::string_view value) {
    std::size_t at = 0;
    while (at < value.size()) {
        const char32_t c = workspace::next_char(value, at);
        // One such character refuses the whole literal; it is not cut or cleaned. Tabs count as
        // control characters too.
        if (c == '$' || c == '`' || is_control(c)) return false;
    }
    return true;
}

// The line opens the launch hashtable; its variable name when it does.
std::optional<std::string_view> hashtable_variable(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view variable = workspace::trim_unicode(line.substr(0, equals));
    // The opening must be all that follows the "=". A line such as "$set = @{ A = '1'" does not
    // open the table, so the body always starts on the next line. Both comparisons are
    // case-sensitive.
    const std::string_view opening = workspace::trim_unicode(line.substr(equals + 1));
    if (variable != "$set" && variable != "$settings") return std::nullopt;
    if (opening != "@{" && opening != "[ordered]@{") return std::nullopt;
    return variable;
}

// The block's entries, from the text after its "{" on to the first "}";
// none when the lines end before a "}".
std::optional<std::map<std::string, std::string, std::less<>>> block_entries(
    std::span<const std::string_view> lines, std::size_t opening_line, std::string_view after_brace,
    std::string_view prefix) {
    // Later entries of a name overwrite earlier ones, so "$set.X = '1'; $set.X = '0'" leaves "0".
    // The transparent comparator lets the caller look names up by string_view.
    std::map<std::string, std::string, std::less<>> entries;
    std::string_view piece = after_brace;
    std::size_t line = opening_line;
    while (true) {
        const std::size_t close = piece.find('}');
        const std::string_view inside = piece.substr(0, close);
        if (!workspace::trim_unicode(inside).starts_with('#')) {
            for (const std::string_view statement : split_ps_statements(inside))
                if (auto entry = parse_launch_default(statement, prefix))
                    entries[entry->name] = std::move(entry->value);
        }
        // Tested only after the text before the brace has been read, so a last entry on the
        // closing line still counts.
        if (close != std::string_view::npos) return entries;
        // From the second round on, `piece` is a whole line; only the first is the remainder after
        // the opening brace.
        if (++line >= lines.size()) return std::nullopt;
        piece = lines[line];
    }
}

}  // namespace

bool is_runtime_switch_name(std::string_view name) noexcept {
    std::string_view rest;
    if (name.starts_with("QUASTEL_"))
        rest = name.substr(8);
    else if (name.starts_with("ZOVK_"))
        rest = name.substr(5);
    else
        return false;
    // A bare prefix such as "QUASTEL_" leaves `rest` empty and is no switch name.
    if (rest.empty() || name == "ZOVK_LAUNCHER") return false;
    // Tests the full name; the prefixes consist of permitted characters themselves, so this
    // decides on the part after them. Lower case fails.
    return std::ranges::all_of(name, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_'; });
}

bool is_launcher_set_name(std::string_view name) noexcept {
    return name == "QUASTEL_CONFIG" || name == "QUASTEL_CACHE_DIR" || name == "QUASTEL_GAME_DIR" ||
           name == "QUASTEL_DATA_DIR";
}

std::vector<std::string_view> split_ps_statements(std::string_view line) {
    std::vector<std::string_view> statements;
    std::size_t start = 0;
    char quote = 0;
    // Example: "A='1;2'; B='x' # note" gives "A='1;2'" and " B='x' ". The first semicolon is
    // inside quotes and does not split.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            // Only the character that opened the quote closes it, so an apostrophe inside double
            // quotes is ordinary text.
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            statements.push_back(line.substr(start, i - start));
            start = i + 1;
        } else if (c == '#') {
            statements.push_back(line.substr(start, i - start));
            return statements;
        }
    }
    // Runs even when nothing is left, which is why an empty line gives one empty statement and a
    // line ending in ";" gives an empty last one.
    statements.push_back(line.substr(start));
    return statements;
}

std::optional<LaunchDefault> parse_launch_default(std::string_view statement, std::optional<std::string_view> prefix) {
    const std::string_view text = workspace::trim_unicode(statement);
    // The first "=" separates name and value, so the literal may contain more of them.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view name = workspace::trim_unicode(text.substr(0, equals));
    if (prefix) {
        if (!name.starts_with(*prefix)) return std::nullopt;
        // The name is not trimmed again after the prefix goes, so "$set. X" fails the name test
        // that follows.
        name.remove_prefix(prefix->size());
    }
    if (!is_runtime_switch_name(name)) return std::nullopt;
    const std::string_view quoted = workspace::trim_unicode(text.substr(equals + 1));
    if (quoted.empty() || (quoted.front() != '\'' && quoted.front() != '"')) return std::nullopt;
    // The search starts at 1 to pass over the opening quote. For '' it finds index 1, and the
    // value is then an empty string, which is accepted.
    const std::size_t close = quoted.find(quoted.front(), 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view after = workspace::trim_unicode(quoted.substr(close + 1));
    // Anything but a comment after the closing quote means the value is an expression or a doubled
    // quote: 'a' + 'b' and 'a''b' both give nothing instead of just a.
    if (!after.empty() && !after.starts_with('#')) return std::nullopt;
    const std::string_view value = quoted.substr(1, close - 1);
    if (!plain_literal(value)) return std::nullopt;
    return LaunchDefault{std::string(name), std::string(value)};
}

std::optional<LaunchDefault> next_user_switch_in_script(std::span<const std::string_view> statements, std::size_t& at) {
    while (at < statements.size()) {
        // `at` moves on before the result is judged, so the caller's next call resumes after this
        // statement and the loop ends even when nothing parses.
        auto entry = parse_launch_default(statements[at++]);
        if (entry && !is_launcher_set_name(entry->name)) return entry;
    }
    return std::nullopt;
}

std::expected<ScriptDefaults, std::string> read_script_defaults(std::string_view script) {
    while (script.starts_with(byte_order_mark)) script.remove_prefix(byte_order_mark.size());
    if (script.empty()) return std::unexpected(std::string(no_hashtable));
    // The lines, and later `variable`, are views into the caller's script text; names and values
    // are copied into strings before they are returned.
    std::vector<std::string_view> lines = detail::split_at_line_feeds(script);
    // Trimming first lets the closing brace be found by plain comparison, whatever its indent or
    // line ending.
    for (std::string_view& line : lines) line = workspace::trim_unicode(line);

    std::size_t opening = 0;
    std::optional<std::string_view> variable;
    for (; opening < lines.size() && !variable; ++opening) variable = hashtable_variable(lines[opening]);
    if (!variable) return std::unexpected(std::string(no_hashtable));
    // `opening` is now the first body line.
    const auto closing = std::find(lines.begin() + static_cast<std::ptrdiff_t>(opening), lines.end(), "}");
    // Only a line that is nothing but "}" ends the table. A brace with other text on its line is
    // passed over.
    if (closing == lines.end()) return std::unexpected(std::string(no_hashtable_end));

    // A later entry of a name replaces an earlier one; the map keeps names in byte order.
    std::map<std::string, std::string, std::less<>> entries;
    for (auto body = lines.begin() + static_cast<std::ptrdiff_t>(opening); body != closing; ++body) {
        const std::vector<std::string_view> statements = split_ps_statements(*body);
        std::size_t at = 0;
        while (auto entry = next_user_switch_in_script(statements, at)) entries[entry->name] = std::move(entry->value);
    }
    // Also reached when the table holds nothing but names the launcher sets itself, since
    // next_user_switch_in_script drops those.
    if (entries.empty()) return std::unexpected(std::string(no_literals));

    ScriptDefaults defaults;
    for (const auto& [name, value] : entries) {
        // The line feed goes in front of each entry but the first, so two entries give "A=1", a
        // line feed and "B=0" with nothing after.
        if (!defaults.switches.empty()) defaults.switches += '\n';
        defaults.switches += name + "=" + value;
    }
    // Option blocks must assign through the same variable that opened the table: after "$set =
    // @{", an entry "$settings.X = '1'" does not count.
    const std::string prefix = std::string(*variable) + ".";
    // Starts below the closing brace and may be empty, in which case all three options come out
    // false.
    const std::span<const std::string_view> after(closing + 1, lines.end());
    defaults.script_options.ray_tracing =
        script_sets_switch_group(after, prefix, ray_tracing_conditions, ray_tracing_switches);
    defaults.script_options.probe_rays =
        script_sets_switch_group(after, prefix, probe_rays_conditions, probe_rays_switches);
    defaults.script_options.hooks = script_sets_switch_group(after, prefix, hooks_conditions, hooks_switches);
    return defaults;
}

bool script_sets_switch_group(std::span<const std::string_view> lines, std::string_view prefix,
                              std::span<const std::string_view> conditions, SwitchGroup group) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t brace = lines[i].find('{');
        if (brace == std::string_view::npos) continue;
        // Only the text before the first brace is compared, and it must match as a whole: "} if
        // ($hooks) {" has its first "{" after "}if($hooks)" and is not taken.
        const std::string head = workspace::ascii_lower(detail::without_white_space(lines[i].substr(0, brace)));
        if (std::ranges::find(conditions, head) == conditions.end()) continue;
        const auto entries = block_entries(lines, i, lines[i].substr(brace + 1), prefix);
        // A block that never closes is passed over, and the search goes on with the next line.
        if (!entries) continue;
        // One block has to set the whole group by itself, because entries are not merged across
        // blocks. The value must be exactly "1"; "01" or "true" leaves the option off.
        const bool all_on = std::ranges::all_of(group, [&](std::string_view name) {
            const auto found = entries->find(name);
            return found != entries->end() && found->second == "1";
        });
        if (all_on) return true;
    }
    return false;
}

}  // namespace kelvoranth::presets
