// The play statistics of the older settings file: per project key one
// `Record` with its frame-rate averages and its kept sessions, made into a
// new shared store.
#include "launcher/settings/legacy_ron.h"
#include "launcher/settings/legacy_values.h"

namespace kelvoranth::settings {

using legacy::keep;
using ron::FieldSet;
using ron::field_bit;
using ron::Reader;
using ron::Result;
using ron::Status;

template <>
Result<records::FpsAverage> from_ron(Reader& reader) {
    records::FpsAverage out;
    auto given = ron::read_struct(
        reader, ron::fps_average_fields, field_bit(0) | field_bit(1), [&](std::uint8_t field, bool& comma) -> Status {
            if (field == 0) return keep(ron::ron_next_u64(reader, comma), out.samples);
            return keep(ron::ron_next_f64(reader, comma), out.mean);  // a non-finite mean keeps 0.0
        });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

namespace {

// "[" session structs "]", oldest first. All are kept: the limit on kept
// sessions applies when a session is added, not to what a file holds.
Status read_sessions(Reader& reader, std::deque<records::SessionRecord>& into) {
    std::deque<records::SessionRecord> sessions;
    Status read = ron::read_list_items(reader, [&]() -> Status {
        if (auto head = ron::struct_head(reader, ron::session_record_fields.record); !head) return head;
        auto session = reader.nested([&] { return visit_session_record_ron(reader); });
        if (!session) return std::unexpected(std::move(session.error()));
        if (auto end = ron::struct_end(reader); !end) return end;
        sessions.push_back(std::move(*session));
        return {};
    });
    if (!read) return read;
    into = std::move(sessions);
    return {};
}

}  // namespace

Result<play_stats::Record> visit_play_record_ron(Reader& reader) {
    play_stats::Record out;
    constexpr FieldSet required = field_bit(0) | field_bit(1) | field_bit(2) | field_bit(3);
    auto given =
        ron::read_struct(reader, ron::play_record_fields, required, [&](std::uint8_t field, bool& comma) -> Status {
            switch (field) {
                case 0: return keep(ron::ron_next_u64(reader, comma), out.total_ms);
                case 1: return keep(ron::ron_next_u64(reader, comma), out.session_ms);
                case 2: return keep(ron::ron_next_u64(reader, comma), out.samples);
                case 3: return keep(ron::ron_next_f64(reader, comma), out.mean_fps);  // a non-finite mean keeps 0.0
                case 4: return keep(ron::ron_next_opt_f64(reader, comma), out.latest_fps);
                case 5: return keep(legacy::ron_next_opt_record<records::FpsAverage>(reader, comma), out.all_sessions);
                // Never optional: "None" or "Some" here is another struct name.
                case 6: return keep(legacy::ron_next_record<records::FpsAverage>(reader, comma), out.without_exact_60);
                default: return ron::ron_next_value(reader, comma, [&] { return read_sessions(reader, out.sessions); });
            }
        });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

Result<play_stats::PlayStatsStore> visit_play_stats_ron(Reader& reader, bool& comma) {
    play_stats::RecordMap records;
    Status read = ron::ron_next_value(reader, comma, [&] {
        return ron::read_map_items(reader, [&](std::string key, bool& entry_comma) -> Status {
            auto record = ron::ron_next_value(reader, entry_comma, [&] { return visit_play_record_ron(reader); });
            if (!record) return std::unexpected(std::move(record.error()));
            // Keys stay as written, not normalised; a later record replaces an earlier one.
            records.insert_or_assign(std::move(key), std::move(*record));
            return {};
        });
    });
    if (!read) return std::unexpected(std::move(read.error()));
    return play_stats::PlayStatsStore(std::move(records));
}

}  // namespace kelvoranth::settings
