#pragma once
// launcher/presets/launch_script.h: the reader of PowerShell launch scripts.
// Community projects set the runtime's switches in a small script before they
// start the game; the launcher learns those switches by reading a fixed
// subset of the script's text (quoted literals only), never by running it.
// Also the switch groups that stand for the three script options and the
// switch-lines texts they are tested and rewritten in. Pure functions; any
// thread, no lock.

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/launch_choices.h"

namespace kelvoranth::presets {

// An ordered list of switch names that one script option stands for.
using SwitchGroup = std::span<const std::string_view>;

inline constexpr std::array<std::string_view, 1> ray_tracing_switches{"QUASTEL_BVH_BUILDER"};
inline constexpr std::array<std::string_view, 2> probe_rays_switches{"QUASTEL_ACTIVATE_RAYS", "QUASTEL_RT_RESOLVE"};
inline constexpr std::array<std::string_view, 2> hooks_switches{"QUASTEL_GPU_ONLY", "QUASTEL_KNOWN_WRITES"};

// A switch name and the literal a script gives it.
struct LaunchDefault {
    std::string name;
    std::string value;
    friend bool operator==(const LaunchDefault&, const LaunchDefault&) = default;
};

// What a launch script sets: its literal switches as "NAME=value" lines in
// name order (no trailing line feed) and its three script options.
struct ScriptDefaults {
    std::string switches;
    records::Options script_options;
    friend bool operator==(const ScriptDefaults&, const ScriptDefaults&) = default;
};

// "QUASTEL_" or "ZOVK_" and at least one more of 0-9, A-Z, "_"; never "ZOVK_LAUNCHER".
[[nodiscard]] bool is_runtime_switch_name(std::string_view name) noexcept;

// The names the launcher sets itself (config, cache, game and data folders).
[[nodiscard]] bool is_launcher_set_name(std::string_view name) noexcept;

// The statements of one line: split at ";" outside quotes, cut at a "#"
// outside quotes (the rest is a comment). A quote runs to the next same quote
// character, or to the end of the line. Never empty; slices are untrimmed and
// point into `line`.
[[nodiscard]] std::vector<std::string_view> split_ps_statements(std::string_view line);

// NAME = 'literal' or NAME = "literal", optionally followed by a comment.
// With a prefix ("$set." or "$settings.") the name must start with it and
// loses it. The literal must close and hold no "$", backtick or control
// character; anything else gives nothing.
[[nodiscard]] std::optional<LaunchDefault> parse_launch_default(std::string_view statement,
                                                                std::optional<std::string_view> prefix = std::nullopt);

// From statements[at] on, the next literal switch that the launcher does not
// set itself; `at` ends just past the statement it came from (or at the end).
[[nodiscard]] std::optional<LaunchDefault> next_user_switch_in_script(std::span<const std::string_view> statements,
                                                                      std::size_t& at);

// The script's "$set = @{ ... }" (or "$settings", or "[ordered]@{") literals
// and the option blocks after it. Refusals: "Expected a $set or $settings
// PowerShell launch hashtable.", "Could not find the end of the launch
// hashtable.", "The script has no supported literal QUASTEL_* launch defaults.".
[[nodiscard]] std::expected<ScriptDefaults, std::string> read_script_defaults(std::string_view script);

// Whether some block "<condition> { ... }" among `lines` (white space removed,
// ASCII lower case, matching one of `conditions`) sets every switch of the
// group to the literal 1 through `prefix`.
[[nodiscard]] bool script_sets_switch_group(std::span<const std::string_view> lines, std::string_view prefix,
                                            std::span<const std::string_view> conditions, SwitchGroup group);

// Every name of the group has a line, and its first line's value is exactly "1".
[[nodiscard]] bool env_switches_all_on(std::string_view switch_lines, SwitchGroup group);

// Drops the group's lines and appends "NAME=1" (or "=0") for each name, in
// the group's order; line feeds only, no trailing one.
void replace_env_lines(std::string& switch_lines, SwitchGroup group, bool on);

// The lower-case names of "[switch]$Name = $true" parameters.
[[nodiscard]] std::vector<std::string> default_on_script_switches(std::string_view script);

// A condition already without white space and in lower case, "(...)": "$name"
// operands, each optionally after "!" or "-not", joined by "-and" / "-or"
// strictly left to right. Anything else is false.
[[nodiscard]] bool eval_switch_condition(std::string_view condition, std::span<const std::string> names_on);

}  // namespace kelvoranth::presets
