// The project lists of the older settings file (`custom`, `kept`): lists of
// `Project` records, each with its entry of the fetched list, `Listing`.
#include "launcher/settings/legacy_ron.h"
#include "launcher/settings/legacy_values.h"
#include "records/text_path.h"

namespace kelvoranth::settings {

using legacy::keep;
using ron::FieldSet;
using ron::field_bit;
using ron::Reader;
using ron::Result;
using ron::Status;

namespace {

// Does for archive_exe what `keep` does for the plain fields, with one more step, since the field
// holds a TextPath and the reader yields a string. The argument is evaluated before the call, so
// by now the whole entry, comma step included, has been read.
Status keep_archive_path(const Reader& reader, Result<std::optional<std::string>>&& text,
                         std::optional<records::TextPath>& into) {
    if (!text) return std::unexpected(std::move(text.error()));
    // Two layers are unwrapped in turn: the Result (did the entry read?) and the optional (was
    // there a value?). A value of `None` is a success that leaves the field without a path.
    if (!*text) {
        into.reset();
        return {};
    }
    // The RON reader hands out UTF-8 only; the check stays in case that changes.
    auto path = records::TextPath::from_text(std::move(**text));
    // The text itself was read without error, so the failure has to be made here; it takes the
    // reader's own error form so that callers see one kind of error.
    if (!path) return std::unexpected(reader.error(ron::RonErrorKind::invalid_utf8));
    into = std::move(*path);
    return {};
}

}  // namespace

// The required set is 0, so a listing with no keys at all still reads and has every field at its
// default.
template <>
Result<records::Listing> from_ron(Reader& reader) {
    records::Listing out;
    auto given = ron::read_struct(reader, ron::listing_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            case 0: return keep(ron::ron_next_opt_string(reader, comma), out.id);
            case 1: return keep(ron::ron_next_opt_string(reader, comma), out.nuked);
            case 2: return keep(ron::ron_next_opt_string(reader, comma), out.mirror);
            case 3: return keep(ron::ron_next_opt_string(reader, comma), out.tier);
            case 4: return keep(ron::ron_next_opt_u64(reader, comma), out.stars);
            // Takes every number above 4, which is right while commits7d is the last name in
            // ron::listing_fields. A name added there needs its own case, or its value would land
            // in this field.
            default: return keep(ron::ron_next_opt_u64(reader, comma), out.commits7d);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Reads one project of either list. The case numbers are positions in ron::project_fields, and the
// same numbers make up the required set, so a change of order must be made in all three places.
template <>
Result<records::Project> from_ron(Reader& reader) {
    records::Project out;
    // name, repo, gpu, verified, summary, custom; reported in that order when missing.
    constexpr FieldSet required =
        field_bit(1) | field_bit(2) | field_bit(4) | field_bit(7) | field_bit(8) | field_bit(9);
    auto given = ron::read_struct(reader, ron::project_fields, required, [&](std::uint8_t field, bool& comma) -> Status {
        switch (field) {
            // A record, never an optional value: "None" here is another struct name.
            case 0: return keep(legacy::ron_next_record<records::Listing>(reader, comma), out.listing);
            case 1: return keep(ron::ron_next_string(reader, comma), out.name);
            case 2: return keep(ron::ron_next_string(reader, comma), out.repo);
            case 3: return keep(ron::ron_next_opt_string(reader, comma), out.branch);
            case 4: return keep(ron::ron_next_string_list(reader, comma), out.gpu);
            case 5: return keep(ron::ron_next_opt_f64(reader, comma), out.fps);
            case 6: return keep(ron::ron_next_opt_f64(reader, comma), out.render);
            case 7: return keep(ron::ron_next_bool(reader, comma), out.verified);
            case 8: return keep(ron::ron_next_string(reader, comma), out.summary);
            case 9: return keep(ron::ron_next_bool(reader, comma), out.custom);
            case 10: return keep(ron::ron_next_opt_string(reader, comma), out.local_exe);
            // Goes through keep_archive_path because the text must become a TextPath; local_exe
            // just above stays a plain optional string.
            case 11: return keep_archive_path(reader, ron::ron_next_opt_string(reader, comma), out.archive_exe);
            case 12: return keep(ron::ron_next_opt_string(reader, comma), out.download);
            case 13: return keep(ron::ron_next_string_list(reader, comma), out.highlights);
            default: return keep(ron::ron_next_string_list(reader, comma), out.blockers);
        }
    });
    // `out` may be partly filled by now, but it is local and is left behind, so the caller gets
    // either a whole project or the error.
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Used for both `custom` and `kept`. A single project that fails to read fails its whole list,
// since the error of from_ron goes up through read_list and no entry is skipped.
Result<std::vector<records::Project>> visit_project_ron(Reader& reader, bool& comma) {
    return ron::ron_next_value(
        reader, comma, [&] { return ron::read_list(reader, [&] { return from_ron<records::Project>(reader); }); });
}

}  // namespace kelvoranth::settings
