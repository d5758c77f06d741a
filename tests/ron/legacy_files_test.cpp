// Whole legacy settings files: the outer map of strings, then the record text
// held under "app", read as a text of its own by a reader built the way the
// settings record reader is (a few fields kept, the others' values skipped).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ron/ron.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

// Serves the plain strings and numbers. For the optionals, lists, pairs and enums below, the
// ordinary overloads win, since C++ prefers a non-template function when both match equally well.
template <class T>
std::string shown(const T& value) {
    return fmt::format("{}", value);
}
std::string shown(const std::optional<std::string>& value) { return value ? "Some(" + *value + ")" : "None"; }
std::string shown(const std::optional<double>& value) { return value ? fmt::format("Some({})", *value) : "None"; }
std::string shown(const std::vector<std::string>& list) { return fmt::format("[{}]", fmt::join(list, ",")); }
// Pairs follow each other with no separator, as in [(owner/repo v1)(x/y main)], unlike the
// comma-joined string list above. An empty list gives [] in both.
std::string shown(const std::vector<StringPair>& pairs) {
    std::string out = "[";
    for (const auto& [first, second] : pairs) out += fmt::format("({} {})", first, second);
    return out + "]";
}
// The enum value is used directly as an index into the name table with no range check, so the
// table must follow the enum's order. The same goes for OutputResolution below.
std::string shown(MemorySaver value) { return std::string(memory_saver_names[static_cast<std::size_t>(value)]); }
std::string shown(OutputResolution value) {
    return std::string(output_resolution_names[static_cast<std::size_t>(value)]);
}

// The fields read, "key=value" in the order the text gives them.
Result<std::string> read_record(Reader& reader) {
    std::string summary;
    // The 0 means that no key is required, so an absent field just doesn't appear in the summary.
    // The callback has to take the value of every field it is given, because the reader still
    // stands behind the key.
    auto given = read_struct(reader, saved_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        // Takes any of the readers' results, passes an error on unchanged, and otherwise appends
        // one entry. Each entry ends in a space, which is why the expected outcomes below end in
        // one too.
        const auto keep = [&](auto value) -> Status {
            if (!value) return std::unexpected(std::move(value.error()));
            summary += fmt::format("{}={} ", saved_fields.names[field], shown(*value));
            return {};
        };
        // The numbers are places in saved_fields, and nothing ties them to the names beside them.
        // When the table's order changes they must change too, or a value is read with the wrong
        // type.
        switch (field) {
            case 0: return keep(ron_next_string(reader, comma));             // game_dir
            case 5: return keep(ron_next_opt_string(reader, comma));         // fsr_dll
            case 8: return keep(ron_next_output_resolution(reader, comma));  // output
            case 9: return keep(ron_next_memory_mode(reader, comma));        // memory
            case 13: return keep(ron_next_seq(reader, comma));               // later
            case 16: return keep(ron_next_string_list(reader, comma));       // favorites
            case 21: return keep(ron_next_f32(reader, comma));               // render_scale
            case 23: return keep(ron_next_u64(reader, comma));               // gpu_filter
            case 27: return keep(ron_next_opt_f64(reader, comma));           // spec_ram_gb
            case 37: return keep(ron_next_u32(reader, comma));               // notice_accepted
            case 55: return keep(ron_next_opt_string(reader, comma));        // language
            // Known fields that are not kept, such as proxy_url at 1, still have their value read
            // past, so a malformed value fails the record even when nobody wants it.
            default: return ron_skip_entry(reader, comma);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return summary;
}

// Builds "stage: kind at line:column", then the field and the found text if there are any, as in
// "record: duplicate_field at 2:13 fsr_dll". The error's record name is not shown.
std::string failure(std::string_view stage, const RonError& error) {
    std::string out = fmt::format("{}: {} at {}:{}", stage, kind_name(error.kind), error.line, error.column);
    if (!error.field.empty()) out += " " + error.field;
    if (!error.found.empty()) out += " " + error.found;
    return out;
}

// What loading the file gives: the fields read, or where it failed.
std::string load(const std::string& file_text) {
    // Loading takes two passes, and the stage word tells them apart. Places in a "record" failure
    // count from the start of the string held under "app", not from the start of the file.
    auto outer = read_text(file_text, [](Reader& reader) { return read_string_map(reader); });
    if (!outer) return failure("file", outer.error());
    const auto app = outer->find("app");
    // A map without the key is well-formed RON, so there is no RonError to show and this outcome
    // has no position.
    if (app == outer->end()) return "file: no app entry";
    auto record = read_text(app->second, read_record);
    if (!record) return failure("record", record.error());
    return *record;
}

std::string fixture(std::string_view name) {
    // KV_FIXTURES_DIR must be defined by the build. Binary mode keeps line endings as they are in
    // the file, so the text parsed is the same on each platform.
    std::ifstream in(std::string(KV_FIXTURES_DIR) + "/ron/" + std::string(name), std::ios::binary);
    // EXPECT lets the function go on: a missing file is reported by name, and the empty text it
    // yields then fails the outcome check as well.
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct FileCase {
    std::string_view file;
    std::string_view outcome;
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.file; }

class LegacyFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(LegacyFiles, LoadOrFailWhereTheTextIsWrong) { EXPECT_EQ(load(fixture(GetParam().file)), GetParam().outcome); }

// Outcomes list fields in the order the file gives them, not in table order, so fsr_dll (5) may
// stand before gpu_filter (23) and memory (9) after both. 4294967295 is the largest value a 32-bit
// unsigned field can hold. When "app" is given twice the later text wins, while a key repeated
// inside the record is an error.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LegacyFiles,
    ::testing::Values(
        FileCase{"valid.ron",
                 "game_dir=C:/Games/Zoridivt fsr_dll=Some(D:\\fsr/fsr.dll) gpu_filter=16 notice_accepted=4294967295 "
                 "render_scale=1 spec_ram_gb=Some(15.5) memory=VeryLight output=P1440 "
                 "later=[(owner/repo v1)(x/y main)] favorites=[] language=None "},
        FileCase{"header_in_record_text.ron", "fsr_dll=Some(C:/fsr.dll) "},
        // The outer text's header does not reach the record text.
        FileCase{"header_in_outer_text.ron", "record: expected_optional at 1:11"},
        FileCase{"deep_unknown_key_ok.ron", "game_dir=g "},
        FileCase{"deep_unknown_key.ron", "record: nesting_limit at 1:89"},
        FileCase{"unclosed_comment.ron", "record: unclosed_comment at 1:17"},
        FileCase{"repeated_key.ron", "record: duplicate_field at 2:13 fsr_dll"},
        FileCase{"record_not_in_map.ron", "file: expected_map at 1:1"},
        FileCase{"other_struct_name.ron", "record: wrong_struct_name at 1:1 Settings"},
        FileCase{"app_given_twice.ron", "game_dir=second "},
        FileCase{"quoted_variant.ron", "record: expected_name at 1:10"},
        FileCase{"unknown_extension.ron", "record: unknown_extension at 1:11 implicit_everything"},
        FileCase{"text_after_record.ron", "record: trailing_characters at 1:3"}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::ron
