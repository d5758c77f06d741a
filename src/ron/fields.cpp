/*
 * Turns the key at the reading position into a small number, so that code can branch on an index
 * and not on text. Each record has a name array, a public FieldTable that pairs the array with the
 * struct name, and a short matcher that runs match_field on that table. The order of names is a
 * contract: moving or inserting one shifts the indices behind it, and code that uses those indices
 * must change too. The tables are constant, so a result depends only on the reader and the table.
 */
#include "ron/fields.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelvoranth::ron {

namespace {

using namespace std::string_view_literals;

// Declaration order of each record: the index of a name is its place here.
constexpr std::array saved_names{
    "game_dir"sv,
    "proxy_url"sv,
    "fix_8gb"sv,
    "bright_shadows"sv,
    "defaults_set"sv,
    "fsr_dll"sv,
    "mac_runner"sv,
    "fullscreen"sv,
    "output"sv,
    "memory"sv,
    "install_dir"sv,
    "cache_dir"sv,
    "saves_dir"sv,
    "later"sv,
    "branches"sv,
    "selected"sv,
    "favorites"sv,
    "watched"sv,
    "custom"sv,
    "kept"sv,
    "series_s"sv,
    "render_scale"sv,
    "extra_env"sv,
    "gpu_filter"sv,
    "show_nuked"sv,
    "list_sort"sv,
    "list_tier"sv,
    "spec_ram_gb"sv,
    "spec_vram_gb"sv,
    "warm_before_play"sv,
    "play_on_open"sv,
    "warm_pipelines"sv,
    "launch_args"sv,
    "project_launch"sv,
    "launch_presets"sv,
    "play_stats"sv,
    "include_exact_60_fps"sv,
    "notice_accepted"sv,
    "skip_update_warning"sv,
    "save_protection"sv,
    "agent_access"sv,
    "developer_mode"sv,
    "keep_log_history"sv,
    "verbose_builds"sv,
    "diagnostics_builds"sv,
    "agent_runner_on"sv,
    "agent_runner_agent"sv,
    "agent_runner_auto_approve"sv,
    "harness_on"sv,
    "never_ask_share"sv,
    "controller_keys_on"sv,
    "controller_key_bindings"sv,
    "ps_pads_on"sv,
    "acknowledged"sv,
    "trusted"sv,
    "language"sv,
};
// An index means something only together with its table: `args` is 1 here but 0 in
// project_launch_names.
constexpr std::array launch_preset_names{"name"sv,           "args"sv,     "switches"sv,
                                         "script_options"sv, "projects"sv, "repo_script"sv};
// Eight names, so 0 to 7 are keys and 8 means no match. `samples` is 2 here and 0 in
// fps_average_names.
constexpr std::array play_record_names{"total_ms"sv,   "session_ms"sv,   "samples"sv,          "mean_fps"sv,
                                       "latest_fps"sv, "all_sessions"sv, "without_exact_60"sv, "sessions"sv};
constexpr std::array fps_average_names{"samples"sv, "mean"sv};
// Whole names are compared, not prefixes, so `os` gives 2 and `osb` gives 3. With 21 names in the
// table, an unlisted key gives 21.
constexpr std::array session_record_names{
    "at"sv,  "b"sv,   "os"sv,  "osb"sv,  "run"sv,  "gpu"sv,    "gvend"sv,  "drv"sv, "vram"sv, "ram"sv,  "cpu"sv,
    "cfg"sv, "fps"sv, "len"sv, "exit"sv, "code"sv, "signal"sv, "starts"sv, "mem"sv, "tel"sv,  "diag"sv,
};
constexpr std::array launch_cfg_names{"rt"sv, "up"sv, "fg"sv, "preset"sv, "scale"sv, "ss"sv, "msav"sv};
constexpr std::array mem_peak_names{"ram"sv, "vram"sv, "vlim"sv};
constexpr std::array project_launch_names{
    "args"sv,
    "switches"sv,
    "script_options"sv,
    "selected_preset"sv,
    "preset_choice_confirmed"sv,
    "confirmed_repo_script"sv,
    "graphics"sv,
    "notes"sv,
    "keep_game_settings"sv,
    "addons"sv,
};
constexpr std::array applied_names{"original"sv, "branch"sv, "prior"sv, "added_args"sv};
constexpr std::array choice_names{"kind"sv, "bottle"sv, "wine"sv, "prefix"sv, "metalfx"sv, "streamline_dir"sv};
constexpr std::array options_names{"ray_tracing"sv, "probe_rays"sv, "hooks"sv};
constexpr std::array fps_stats_names{"n"sv, "t0"sv, "t1"sv, "avg"sv, "med"sv, "p5"sv, "p1"sv, "bands"sv, "iv"sv};
constexpr std::array telemetry_names{"rv"sv,   "ttff"sv,     "shp"sv,    "pmade"sv, "ploaded"sv,
                                     "prej"sv, "prefused"sv, "mguard"sv, "devrm"sv, "dips"sv};
constexpr std::array diag_names{"kp"sv, "fix"sv, "agi"sv, "sw"sv};
// `branch` is 3 here and 1 in applied_names, so the two records cannot share code that tests for a
// fixed index.
constexpr std::array project_names{
    "listing"sv, "name"sv,   "repo"sv,      "branch"sv,      "gpu"sv,      "fps"sv,        "render"sv,   "verified"sv,
    "summary"sv, "custom"sv, "local_exe"sv, "archive_exe"sv, "download"sv, "highlights"sv, "blockers"sv,
};
// All seven names also occur in saved_names, but not always at the same place: `fix_8gb` and
// `bright_shadows` are 2 and 3 in both, while `series_s` is 0 here and 20 there.
constexpr std::array graphics_settings_names{"series_s"sv,   "render_scale"sv, "fix_8gb"sv, "bright_shadows"sv,
                                             "fullscreen"sv, "output"sv,       "memory"sv};
constexpr std::array listing_names{"id"sv, "nuked"sv, "mirror"sv, "tier"sv, "stars"sv, "commits7d"sv};

// Field sets are 64-bit masks, and saved_names is the longest table.
static_assert(saved_names.size() == 56 && saved_names.size() <= 64);

}  // namespace

// constinit makes sure these tables are filled in before any code runs, so other static
// initialisers may use them. Each span only points at its array, which as a namespace-scope
// constant lives as long as the program. The extern declarations in the header give these const
// objects external linkage; without them each would be private to this source.
constinit const FieldTable saved_fields{"Saved", saved_names};
constinit const FieldTable launch_preset_fields{"LaunchPreset", launch_preset_names};
// The stored struct name is `Record`, shorter than the variable's name suggests. It is the stored
// name that errors show.
constinit const FieldTable play_record_fields{"Record", play_record_names};
constinit const FieldTable fps_average_fields{"FpsAverage", fps_average_names};
constinit const FieldTable session_record_fields{"SessionRecord", session_record_names};
constinit const FieldTable launch_cfg_fields{"LaunchCfg", launch_cfg_names};
constinit const FieldTable mem_peak_fields{"MemPeak", mem_peak_names};
constinit const FieldTable project_launch_fields{"ProjectLaunch", project_launch_names};
constinit const FieldTable applied_fields{"Applied", applied_names};
constinit const FieldTable choice_fields{"Choice", choice_names};
constinit const FieldTable options_fields{"Options", options_names};
constinit const FieldTable fps_stats_fields{"FpsStats", fps_stats_names};
constinit const FieldTable telemetry_fields{"Telemetry", telemetry_names};
constinit const FieldTable diag_fields{"Diag", diag_names};
constinit const FieldTable project_fields{"Project", project_names};
constinit const FieldTable graphics_settings_fields{"GraphicsSettings", graphics_settings_names};
constinit const FieldTable listing_fields{"Listing", listing_names};

// A name missing from the table is not an error here: the result is the table's size, and the
// caller decides what to do with the entry. With options_fields, `hooks` gives 2, while `Hooks`
// gives 3 because case counts. Only a failure to read a name at all is returned as an error.
Result<std::uint8_t> match_field(Reader& reader, const FieldTable& table) {
    auto name = reader.identifier();
    if (!name) return std::unexpected(std::move(name.error()));
    // A linear search that stops at the first equal name, so a name listed twice would never give
    // its second index.
    const auto match = std::ranges::find(table.names, *name);
    // Without a match the iterator is the end, and the difference is the number of names. The
    // longest table has 56, so the cast to eight bits loses nothing.
    return static_cast<std::uint8_t>(match - table.names.begin());
}

// Results 0 to 55 are keys, from `game_dir` to `language`. 56 stands for every other name, so test
// for it before using the result as a bit of a field set.
Result<std::uint8_t> ron_saved_field(Reader& reader) { return match_field(reader, saved_fields); }
Result<std::uint8_t> ron_launch_preset_field(Reader& reader) { return match_field(reader, launch_preset_fields); }
Result<std::uint8_t> ron_play_record_field(Reader& reader) { return match_field(reader, play_record_fields); }
Result<std::uint8_t> ron_fps_average_field(Reader& reader) { return match_field(reader, fps_average_fields); }
Result<std::uint8_t> ron_session_record_field(Reader& reader) { return match_field(reader, session_record_fields); }
Result<std::uint8_t> ron_launch_cfg_field(Reader& reader) { return match_field(reader, launch_cfg_fields); }
Result<std::uint8_t> ron_mem_peak_field(Reader& reader) { return match_field(reader, mem_peak_fields); }
Result<std::uint8_t> ron_project_launch_field(Reader& reader) { return match_field(reader, project_launch_fields); }
Result<std::uint8_t> ron_applied_field(Reader& reader) { return match_field(reader, applied_fields); }
Result<std::uint8_t> ron_choice_field(Reader& reader) { return match_field(reader, choice_fields); }
Result<std::uint8_t> ron_options_field(Reader& reader) { return match_field(reader, options_fields); }
Result<std::uint8_t> ron_fps_stats_field(Reader& reader) { return match_field(reader, fps_stats_fields); }
Result<std::uint8_t> ron_telemetry_field(Reader& reader) { return match_field(reader, telemetry_fields); }
Result<std::uint8_t> ron_diag_field(Reader& reader) { return match_field(reader, diag_fields); }
Result<std::uint8_t> ron_project_field(Reader& reader) { return match_field(reader, project_fields); }
Result<std::uint8_t> ron_graphics_settings_field(Reader& reader) {
    return match_field(reader, graphics_settings_fields);
}
// Gives 0 for `id` up to 5 for `commits7d`, and 6 for any other name.
Result<std::uint8_t> ron_listing_field(Reader& reader) { return match_field(reader, listing_fields); }

}  // namespace kelvoranth::ron
