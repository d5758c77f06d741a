#pragma once
// Field-name matchers: one table of key names per record read from the
// legacy settings text, and the matcher that turns the key at the reading
// position into the key's index (the table's size for any other name).

#include <cstdint>
#include <span>
#include <string_view>

#include "ron/error.h"
#include "ron/reader.h"

namespace kelvoranth::ron {

struct FieldTable {
    std::string_view record;                  // the struct name, also named by errors
    std::span<const std::string_view> names;  // in declaration order; at most 64
};

// Reads one name (white space already skipped) and compares it whole and
// case-sensitively with the table, in place: nothing is allocated.
[[nodiscard]] Result<std::uint8_t> match_field(Reader& reader, const FieldTable& table);

extern const FieldTable saved_fields;
extern const FieldTable launch_preset_fields;
extern const FieldTable play_record_fields;
extern const FieldTable fps_average_fields;
extern const FieldTable session_record_fields;
extern const FieldTable launch_cfg_fields;
extern const FieldTable mem_peak_fields;
extern const FieldTable project_launch_fields;
extern const FieldTable applied_fields;
extern const FieldTable choice_fields;
extern const FieldTable options_fields;
extern const FieldTable fps_stats_fields;
extern const FieldTable telemetry_fields;
extern const FieldTable diag_fields;
extern const FieldTable project_fields;
extern const FieldTable graphics_settings_fields;
extern const FieldTable listing_fields;

[[nodiscard]] Result<std::uint8_t> ron_saved_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_launch_preset_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_play_record_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_fps_average_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_session_record_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_launch_cfg_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_mem_peak_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_project_launch_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_applied_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_choice_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_options_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_fps_stats_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_telemetry_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_diag_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_project_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_graphics_settings_field(Reader& reader);
[[nodiscard]] Result<std::uint8_t> ron_listing_field(Reader& reader);

}  // namespace kelvoranth::ron
