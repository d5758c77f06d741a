// The session records kept with the play statistics of the older settings
// file, with their parts: launch settings, frame-rate figures, memory peaks,
// game-log counters and diagnosis marks.
#include "launcher/settings/legacy_ron.h"
#include "launcher/settings/legacy_values.h"

namespace kelvoranth::settings {

using legacy::keep;
using ron::FieldSet;
using ron::field_bit;
using ron::Reader;
using ron::Result;
using ron::Status;

namespace {

using namespace std::string_view_literals;

// The order of the names counts: the assertion below checks the list against ExitKind, so a name
// moved or an enumerator inserted on one side only stops the build instead of giving sessions the
// wrong exit kind.
constexpr std::array exit_kind_names{"ok"sv, "crash"sv, "stopped"sv, "killed"sv, "unknown"sv};
static_assert(legacy::in_declaration_order<records::ExitKind>(exit_kind_names));

}  // namespace

template <>
Result<records::FpsStats> from_ron(Reader& reader) {
    records::FpsStats out;
    // One less than bit 8 sets all the bits below it: 256 - 1 = 255, which is fields 0 to 7. This
    // works only while `iv` has the highest number; a required key added after it would have to be
    // joined in separately.
    constexpr FieldSet required = field_bit(8) - 1;  // every key but `iv`
    auto given =
        ron::read_struct(reader, ron::fps_stats_fields, required, [&](std::uint8_t field, bool& comma) -> Status {
            switch (field) {
                case 0: return keep(ron::ron_next_u32(reader, comma), out.n);
                case 1: return keep(ron::ron_next_u64(reader, comma), out.t0);
                case 2: return keep(ron::ron_next_u64(reader, comma), out.t1);
                // Infinities and NaN read, but leave these at their last good value
                // (0.0): settings.json could not hold them.
                case 3: return keep(ron::ron_next_f64(reader, comma), out.avg);
                case 4: return keep(ron::ron_next_f64(reader, comma), out.med);
                case 5: return keep(ron::ron_next_f64(reader, comma), out.p5);
                case 6: return keep(ron::ron_next_f64(reader, comma), out.p1);
                case 7: return keep(ron::ron_next_u32_list(reader, comma), out.bands);
                // `iv` is the one key that may be left out; the record then keeps the value a new
                // FpsStats has.
                default: return keep(ron::ron_next_opt_f64(reader, comma), out.iv);
            }
        });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Nothing is required, so counters that a session never recorded can simply be absent from its
// record.
template <>
Result<records::Telemetry> from_ron(Reader& reader) {
    records::Telemetry out;
    auto given = ron::read_struct(reader, ron::telemetry_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            case 0: return keep(ron::ron_next_opt_string(reader, comma), out.rv);
            case 1: return keep(ron::ron_next_opt_f64(reader, comma), out.ttff);
            case 2: return keep(ron::ron_next_opt_f64(reader, comma), out.shp);
            default: {
                // The seven counters have the same type and differ only in where they go, so a
                // table of targets replaces seven cases. Its order must be that of fields 3 to 9
                // in ron::telemetry_fields; two swapped entries would still compile and would
                // exchange their counts.
                std::optional<std::uint32_t>* counts[] = {&out.pmade,  &out.ploaded, &out.prej, &out.prefused,
                                                          &out.mguard, &out.devrm,   &out.dips};
                // Field 3 gives index 0 (`pmade`) and field 9 gives index 6 (`dips`), the last
                // one. An eleventh field name without a case or a table entry would index past the
                // end.
                return keep(ron::ron_next_opt_u32(reader, comma), *counts[field - 3]);
            }
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

template <>
Result<records::Diag> from_ron(Reader& reader) {
    records::Diag out;
    auto given = ron::read_struct(reader, ron::diag_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            // An optional list keeps two cases apart: `None` means no list, while `Some([])` is a
            // list with nothing in it.
            case 0: return keep(ron::ron_next_opt_string_list(reader, comma), out.kp);
            case 1: return keep(ron::ron_next_opt_string_list(reader, comma), out.fix);
            case 2: return keep(ron::ron_next_opt_string(reader, comma), out.agi);
            default: return keep(ron::ron_next_opt_u32(reader, comma), out.sw);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Every setting is optional, so "()" is a complete LaunchCfg in which none is given. An unset flag
// is thereby distinct from one that was written as off.
template <>
Result<records::LaunchCfg> from_ron(Reader& reader) {
    records::LaunchCfg out;
    auto given = ron::read_struct(reader, ron::launch_cfg_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            case 0: return keep(ron::ron_next_opt_bool(reader, comma), out.rt);
            case 1: return keep(ron::ron_next_opt_string(reader, comma), out.up);
            case 2: return keep(ron::ron_next_opt_bool(reader, comma), out.fg);
            case 3: return keep(ron::ron_next_opt_string(reader, comma), out.preset);
            case 4: return keep(ron::ron_next_opt_f64(reader, comma), out.scale);
            case 5: return keep(ron::ron_next_opt_bool(reader, comma), out.ss);
            default: return keep(ron::ron_next_opt_string(reader, comma), out.msav);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

template <>
Result<records::MemPeak> from_ron(Reader& reader) {
    records::MemPeak out;
    auto given = ron::read_struct(reader, ron::mem_peak_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            // Read as f64, while `ram` and `vram` of the session record itself are u32: 7.5 is
            // accepted here and would fail there.
            case 0: return keep(ron::ron_next_opt_f64(reader, comma), out.ram);
            case 1: return keep(ron::ron_next_opt_f64(reader, comma), out.vram);
            default: return keep(ron::ron_next_opt_bool(reader, comma), out.vlim);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Reads only what stands between the parentheses. read_sessions takes the struct head first, runs
// this under the nesting rule and takes the end afterwards, so calling it on a whole record would
// fail at the "(".
Result<records::SessionRecord> visit_session_record_ron(Reader& reader) {
    records::SessionRecord out;
    // No required set goes along, so a record without `at` or `exit` still reads and has the
    // default in that field; missing keys are not reported from here.
    auto given =
        ron::read_struct_body(reader, ron::session_record_fields, [&](std::uint8_t field, bool& comma) -> Status {
            switch (field) {
                case 0: return keep(ron::ron_next_u64(reader, comma), out.at);
                case 1: return keep(ron::ron_next_opt_string(reader, comma), out.b);
                case 2: return keep(ron::ron_next_string(reader, comma), out.os);
                case 3: return keep(ron::ron_next_opt_string(reader, comma), out.osb);
                case 4: return keep(ron::ron_next_opt_string(reader, comma), out.run);
                case 5: return keep(ron::ron_next_opt_string(reader, comma), out.gpu);
                case 6: return keep(ron::ron_next_string(reader, comma), out.gvend);
                case 7: return keep(ron::ron_next_opt_string(reader, comma), out.drv);
                case 8: return keep(ron::ron_next_opt_u32(reader, comma), out.vram);
                case 9: return keep(ron::ron_next_opt_u32(reader, comma), out.ram);
                case 10: return keep(ron::ron_next_opt_string(reader, comma), out.cpu);
                // `cfg` and `mem` are plain records, whereas `fps`, `tel` and `diag` are optional
                // ones. "cfg: ()" is the way to write an empty one, and "cfg: None" would be taken
                // for a struct name; "fps: None" is valid.
                case 11: return keep(legacy::ron_next_record<records::LaunchCfg>(reader, comma), out.cfg);
                case 12: return keep(legacy::ron_next_opt_record<records::FpsStats>(reader, comma), out.fps);
                case 13: return keep(ron::ron_next_u64(reader, comma), out.len);
                // read_unit_enum reads just the bare name, so ron_next_value is wrapped around it
                // to do the colon and comma steps that the other entry readers do themselves.
                case 14:
                    return keep(ron::ron_next_value(reader, comma,
                                                    [&] {
                                                        return legacy::read_unit_enum<records::ExitKind>(
                                                            reader, exit_kind_names, "ExitKind");
                                                    }),
                                out.exit);
                // Signed, so negative codes read. A 32-bit status such as 0xC0000005 must be
                // written as -1073741819; its unsigned form, 3221225477, is beyond the range of an
                // i32.
                case 15: return keep(ron::ron_next_opt_i32(reader, comma), out.code);
                case 16: return keep(ron::ron_next_opt_i32(reader, comma), out.signal);
                case 17: return keep(ron::ron_next_u32(reader, comma), out.starts);
                case 18: return keep(legacy::ron_next_record<records::MemPeak>(reader, comma), out.mem);
                case 19: return keep(legacy::ron_next_opt_record<records::Telemetry>(reader, comma), out.tel);
                // Number 20, the last field. As in the other switches, a new name at the end of
                // ron::session_record_fields needs a case before this one.
                default: return keep(legacy::ron_next_opt_record<records::Diag>(reader, comma), out.diag);
            }
        });
    // One faulty field discards the session, and through read_sessions the whole list with it,
    // because no reader on the way up skips a bad entry.
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

}  // namespace kelvoranth::settings
