// The launch choices of the older settings file: script options, graphics
// settings, launch presets, the runner choice, and the per-project launch
// settings with the add-ons applied to each project.
#include "launcher/settings/legacy_ron.h"
#include "launcher/settings/legacy_values.h"

namespace kelvoranth::settings {

using legacy::keep;
using legacy::keep_enum;
using ron::FieldSet;
using ron::field_bit;
using ron::Reader;
using ron::Result;
using ron::Status;

namespace {

using namespace std::string_view_literals;

// These are the spellings read_unit_enum is given for a runner kind; the assertion below stops the
// build when the list does not fit records::Kind, so change the two together.
constexpr std::array kind_names{"none"sv, "crossover"sv, "wine"sv};
static_assert(legacy::in_declaration_order<records::Kind>(kind_names));

}  // namespace

// The required set is 0, so any flag may be left out and then keeps the value a fresh
// records::Options has.
template <>
Result<records::Options> from_ron(Reader& reader) {
    records::Options out;
    auto given = ron::read_struct(reader, ron::options_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        // The field number is used directly as the index, so this order must follow
        // ron::options_fields: field 1 lands in probe_rays. A field added there needs a pointer
        // here too, or the index runs past the array.
        bool* flags[] = {&out.ray_tracing, &out.probe_rays, &out.hooks};
        return keep(ron::ron_next_bool(reader, comma), *flags[field]);
    });
    // Only failure matters here: the values were stored by the callback as they were read, and a
    // failed read drops the half-filled record.
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Launch presets and project launch settings both read their script options through this, so the
// two accept the same text.
Result<std::optional<records::Options>> ron_next_opt_options(Reader& reader, bool& comma) {
    return legacy::ron_next_opt_record<records::Options>(reader, comma);
}

template <>
Result<records::GraphicsSettings> from_ron(Reader& reader) {
    records::GraphicsSettings out;
    // Fields 5 and 6, output and memory, are not in the set: a record without them still reads and
    // they keep their defaults, while leaving out one of the first five is an error.
    constexpr FieldSet required = field_bit(0) | field_bit(1) | field_bit(2) | field_bit(3) | field_bit(4);
    auto given =
        ron::read_struct(reader, ron::graphics_settings_fields, required, [&](std::uint8_t field, bool& comma) -> Status {
            switch (field) {
                case 0: return keep(ron::ron_next_bool(reader, comma), out.series_s);
                // An infinity or NaN reads, but the field keeps its last good value:
                // settings.json could not hold it.
                case 1: return keep(ron::ron_next_f32(reader, comma), out.render_scale);
                case 2: return keep(ron::ron_next_bool(reader, comma), out.fix_8gb);
                case 3: return keep(ron::ron_next_bool(reader, comma), out.bright_shadows);
                case 4: return keep(ron::ron_next_bool(reader, comma), out.fullscreen);
                case 5: return keep_enum(ron::ron_next_output_resolution(reader, comma), out.output);
                // The default case stands for field 6. It would also catch a field added to
                // graphics_settings_fields later, so give such a field its own case; the same
                // holds for the other switches here.
                default: return keep_enum(ron::ron_next_memory_mode(reader, comma), out.memory);
            }
        });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

template <>
Result<records::LaunchPreset> from_ron(Reader& reader) {
    records::LaunchPreset out;
    // Only name and args must be present; the other four fields keep their defaults when left out.
    auto given = ron::read_struct(reader, ron::launch_preset_fields, field_bit(0) | field_bit(1),
                                  [&](std::uint8_t field, bool& comma) -> Status {
                                      switch (field) {
                                          case 0: return keep(ron::ron_next_string(reader, comma), out.name);
                                          case 1: return keep(ron::ron_next_string(reader, comma), out.args);
                                          case 2: return keep(ron::ron_next_opt_string(reader, comma), out.switches);
                                          case 3: return keep(ron_next_opt_options(reader, comma), out.script_options);
                                          case 4: return keep(ron::ron_next_string_list(reader, comma), out.projects);
                                          default:
                                              return keep(ron::ron_next_opt_string(reader, comma), out.repo_script);
                                      }
                                  });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Presets stay a list with no key, and nothing here compares their names, so two presets of one
// name both remain.
Result<std::vector<records::LaunchPreset>> ron_next_launch_presets(Reader& reader, bool& comma) {
    return ron::ron_next_value(
        reader, comma, [&] { return ron::read_list(reader, [&] { return from_ron<records::LaunchPreset>(reader); }); });
}

template <>
Result<records::Choice> from_ron(Reader& reader) {
    records::Choice out;
    auto given = ron::read_struct(reader, ron::choice_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            case 0:
                // ron_next_value deals with the comma before the value, and the inner callback
                // reads the value alone. That is how a value without a ready-made ron_next
                // function is read as a field.
                return keep(ron::ron_next_value(
                                reader, comma,
                                [&] { return legacy::read_unit_enum<records::Kind>(reader, kind_names, "Kind"); }),
                            out.kind);
            case 1: return keep(ron::ron_next_string(reader, comma), out.bottle);
            case 2: return keep(ron::ron_next_string(reader, comma), out.wine);
            case 3: return keep(ron::ron_next_string(reader, comma), out.prefix);
            case 4: return keep(ron::ron_next_bool(reader, comma), out.metalfx);
            default: return keep(ron::ron_next_string(reader, comma), out.streamline_dir);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Gives a plain Choice, never none: a caller that meets no such field has to supply its own
// default.
Result<records::Choice> ron_next_choice(Reader& reader, bool& comma) {
    return legacy::ron_next_record<records::Choice>(reader, comma);
}

template <>
Result<records::Applied> from_ron(Reader& reader) {
    records::Applied out;
    // The original and branch fields must be present; prior and added_args may be left out.
    auto given = ron::read_struct(
        reader, ron::applied_fields, field_bit(0) | field_bit(1), [&](std::uint8_t field, bool& comma) -> Status {
            switch (field) {
                case 0: return keep(ron::ron_next_string(reader, comma), out.original);
                case 1: return keep(ron::ron_next_string(reader, comma), out.branch);
                case 2:
                    // Switch name to the value it had before the add-on ("None": it was not set).
                    return ron::ron_next_value(reader, comma, [&] {
                        return ron::read_map_items(reader, [&](std::string name, bool& entry_comma) -> Status {
                            // The map entry has a comma flag of its own; passing the outer `comma`
                            // would mix the state of the map with that of the record around it.
                            auto value = ron::ron_next_opt_string(reader, entry_comma);
                            if (!value) return std::unexpected(std::move(value.error()));
                            // A none value is stored under its name, not skipped, so "was not set
                            // before" stays distinct from "not touched by the add-on". For a name
                            // given twice the later value wins: "1" and then None leaves none.
                            out.prior.insert_or_assign(std::move(name), std::move(*value));
                            return {};
                        });
                    });
                default: return keep(ron::ron_next_string_list(reader, comma), out.added_args);
            }
        });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// No field is required, so a record that names none of them reads as the default launch settings.
template <>
Result<records::ProjectLaunch> from_ron(Reader& reader) {
    records::ProjectLaunch out;
    auto given = ron::read_struct(reader, ron::project_launch_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            case 0: return keep(ron::ron_next_opt_string(reader, comma), out.args);
            case 1: return keep(ron::ron_next_opt_string(reader, comma), out.switches);
            case 2: return keep(ron_next_opt_options(reader, comma), out.script_options);
            case 3: return keep(ron::ron_next_opt_string(reader, comma), out.selected_preset);
            case 4: return keep(ron::ron_next_bool(reader, comma), out.preset_choice_confirmed);
            case 5: return keep(ron::ron_next_opt_string(reader, comma), out.confirmed_repo_script);
            // The graphics field may be left out, but once a record is given its own five required
            // fields apply. Leaving one of them out fails this project's record, and with it the
            // whole project map.
            case 6: return keep(legacy::ron_next_opt_record<records::GraphicsSettings>(reader, comma), out.graphics);
            case 7: return keep(ron::ron_next_string(reader, comma), out.notes);
            case 8: return keep(ron::ron_next_bool(reader, comma), out.keep_game_settings);
            default:
                // By add-on id; a later entry under the same id replaces the earlier one.
                return ron::ron_next_value(reader, comma, [&] {
                    return ron::read_map_items(reader, [&](std::string id, bool& entry_comma) -> Status {
                        // The add-on record is read in full before it is stored, so a broken entry
                        // never reaches the map; its error ends the read of the project instead.
                        auto applied = legacy::ron_next_record<records::Applied>(reader, entry_comma);
                        if (!applied) return std::unexpected(std::move(applied.error()));
                        out.addons.insert_or_assign(std::move(id), std::move(*applied));
                        return {};
                    });
                });
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Reads the map alone, with no comma handling, for a text or position where the map is the whole
// value; ron_next_project_launch wraps it for use as a field.
Result<ProjectLaunchMap> ron_project_launch_map(Reader& reader) {
    ProjectLaunchMap out;
    Status read = ron::read_map_items(reader, [&](std::string key, bool& comma) -> Status {
        auto launch = legacy::ron_next_record<records::ProjectLaunch>(reader, comma);
        if (!launch) return std::unexpected(std::move(launch.error()));
        // A repeated key replaces the whole earlier record, with no merging of fields: if the
        // first entry holds only notes and the second only args, the result has the args and
        // default notes.
        out.insert_or_assign(std::move(key), std::move(*launch));
        return {};
    });
    // One bad project entry gives up the whole map, including the projects already read, so a
    // caller never gets a partial one.
    if (!read) return std::unexpected(std::move(read.error()));
    return out;
}

Result<ProjectLaunchMap> ron_next_project_launch(Reader& reader, bool& comma) {
    return ron::ron_next_value(reader, comma, [&] { return ron_project_launch_map(reader); });
}

}  // namespace kelvoranth::settings
