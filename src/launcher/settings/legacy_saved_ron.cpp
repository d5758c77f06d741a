// The entries of the `Saved` record in the older settings file, by the field
// numbers of the record's declaration order.
#include "launcher/settings/legacy_ron.h"
#include "launcher/settings/legacy_values.h"

namespace kelvoranth::settings {

using legacy::keep;
using legacy::keep_enum;
using ron::Reader;
using ron::Result;
using ron::Status;

namespace {

// Reads the value of one key and stores it in `out`; read_struct_body calls it once the key has
// been turned into its number. `comma` belongs to that caller, so each case must hand it to an
// entry reader, which reports the comma step through it.
Status read_saved_field(Reader& reader, std::uint8_t field, bool& comma, Saved& out) {
    using namespace ron;
    switch (field) {
        // Path texts are stored as read, even with a NUL in them. drop_paths_holding_nul works on
        // a filled `Saved` and is what empties such fields.
        case 0: return keep(ron::ron_next_string(reader, comma), out.game_dir);
        case 1: return keep(ron_next_string(reader, comma), out.proxy_url);
        case 2: return keep(ron_next_bool(reader, comma), out.fix_8gb);
        case 3: return keep(ron_next_bool(reader, comma), out.bright_shadows);
        case 4: return keep(ron_next_bool(reader, comma), out.defaults_set);
        case 5: return keep(ron::ron_next_opt_string(reader, comma), out.fsr_dll);
        // The runner is a record of its own, and its wine, prefix and streamline_dir texts are
        // among those that drop_paths_holding_nul looks at later.
        case 6: return keep(ron_next_choice(reader, comma), out.mac_runner);
        case 7: return keep(ron_next_bool(reader, comma), out.fullscreen);
        case 8: return keep_enum(ron_next_output_resolution(reader, comma), out.output);
        case 9: return keep_enum(ron_next_memory_mode(reader, comma), out.memory);
        case 10: return keep(ron::ron_next_string(reader, comma), out.install_dir);
        case 11: return keep(ron::ron_next_string(reader, comma), out.cache_dir);
        case 12: return keep(ron::ron_next_string(reader, comma), out.saves_dir);
        case 13: return keep(ron_next_seq(reader, comma), out.later);
        case 14: return keep(ron_next_seq(reader, comma), out.branches);
        case 15: return keep(ron_next_opt_string(reader, comma), out.selected);
        case 16: return keep(ron_next_string_list(reader, comma), out.favorites);
        case 17: return keep(ron_next_string_list(reader, comma), out.watched);
        // `custom` and `kept` share one reader and so obey the same rules on required keys and on
        // paths.
        case 18: return keep(visit_project_ron(reader, comma), out.custom);
        case 19: return keep(visit_project_ron(reader, comma), out.kept);
        case 20: return keep(ron_next_bool(reader, comma), out.series_s);
        // An infinity or NaN reads, but the field keeps its default: settings.json could not hold it.
        case 21: return keep(ron_next_f32(reader, comma), out.render_scale);
        case 22: return keep(ron_next_string(reader, comma), out.extra_env);
        case 23: return keep(ron_next_u64(reader, comma), out.gpu_filter);
        case 24: return keep(ron_next_bool(reader, comma), out.show_nuked);
        case 25: return keep(ron_next_u64(reader, comma), out.list_sort);
        case 26: return keep(ron_next_u64(reader, comma), out.list_tier);
        case 27: return keep(ron_next_opt_f64(reader, comma), out.spec_ram_gb);
        case 28: return keep(ron_next_opt_f64(reader, comma), out.spec_vram_gb);
        case 29: return keep(ron_next_bool(reader, comma), out.warm_before_play);
        case 30: return keep(ron_next_bool(reader, comma), out.play_on_open);
        case 31: return keep(ron_next_bool(reader, comma), out.warm_pipelines);
        case 32: return keep(ron_next_string(reader, comma), out.launch_args);
        case 33: return keep(ron_next_project_launch(reader, comma), out.project_launch);
        case 34: return keep(ron_next_launch_presets(reader, comma), out.launch_presets);
        // The map is read in full and made into a store before this field is assigned, so an error
        // in the middle never leaves half the statistics here.
        case 35: return keep(visit_play_stats_ron(reader, comma), out.play_stats);
        case 36: return keep(ron_next_bool(reader, comma), out.include_exact_60_fps);
        // A number among flags: the file must give digits here, and `true` does not read as a u32.
        case 37: return keep(ron_next_u32(reader, comma), out.notice_accepted);
        case 38: return keep(ron_next_bool(reader, comma), out.skip_update_warning);
        case 39: return keep(ron_next_bool(reader, comma), out.save_protection);
        case 40: return keep(ron_next_bool(reader, comma), out.agent_access);
        case 41: return keep(ron_next_bool(reader, comma), out.developer_mode);
        case 42: return keep(ron_next_bool(reader, comma), out.keep_log_history);
        case 43: return keep(ron_next_bool(reader, comma), out.verbose_builds);
        case 44: return keep(ron_next_bool(reader, comma), out.diagnostics_builds);
        case 45: return keep(ron_next_bool(reader, comma), out.agent_runner_on);
        case 46: return keep(ron_next_opt_string(reader, comma), out.agent_runner_agent);
        case 47: return keep(ron_next_bool(reader, comma), out.agent_runner_auto_approve);
        case 48: return keep(ron_next_bool(reader, comma), out.harness_on);
        case 49: return keep(ron_next_bool(reader, comma), out.never_ask_share);
        case 50: return keep(ron_next_bool(reader, comma), out.controller_keys_on);
        case 51: return keep(ron_next_key_bindings(reader, comma), out.controller_key_bindings);
        case 52: return keep(ron_next_bool(reader, comma), out.ps_pads_on);
        case 53: return keep(ron_next_string_list(reader, comma), out.acknowledged);
        case 54: return keep(ron_next_string_list(reader, comma), out.trusted);
        // Stands for number 55, the one after the last case. A field added to the end of
        // ron::saved_fields needs a case of its own above, or its value would be read as the
        // language.
        default: return keep(ron_next_opt_string(reader, comma), out.language);
    }
}

}  // namespace

// Builds the map in a local and returns it only when the closing brace has been reached, so
// bindings read before an error are lost with it.
Result<KeyBindings> ron_next_key_bindings(Reader& reader, bool& comma) {
    // The return type is spelled out because the two returns differ, an unexpected error and a
    // KeyBindings, and the compiler could not deduce one type from them.
    return ron::ron_next_value(reader, comma, [&]() -> Result<KeyBindings> {
        KeyBindings out;
        // Two comma flags are in play: `entry_comma` belongs to the entries inside the braces,
        // `comma` to the entry of `Saved` that holds the map. Passing the wrong one would tell the
        // enclosing reader about a comma it never saw.
        Status read = ron::read_map_items(reader, [&](std::string control, bool& entry_comma) -> Status {
            // read_u16 sets the range. With {"a": 30, "b": 70000} the first pair is stored, the
            // second fails, and the error goes up until the whole `Saved` is refused.
            auto key = ron::ron_next_value(reader, entry_comma, [&] { return ron::read_u16(reader); });
            if (!key) return std::unexpected(std::move(key.error()));
            out.insert_or_assign(std::move(control), *key);
            return {};
        });
        if (!read) return std::unexpected(std::move(read.error()));
        return out;
    });
}

// The caller must have taken the struct head already and must take the end afterwards, the same
// division of work that read_sessions uses around a session record.
Result<Saved> visit_saved_ron(Reader& reader) {
    // Filled in place: a field never given keeps the default record's value,
    // and a failed read drops the whole record.
    Saved out;
    // No set of required keys is passed, unlike the read_struct calls for smaller records, so
    // settings files that lack newer fields still read.
    auto given = ron::read_struct_body(reader, ron::saved_fields, [&](std::uint8_t field, bool& comma) {
        return read_saved_field(reader, field, comma, out);
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

}  // namespace kelvoranth::settings
