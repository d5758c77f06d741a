// The struct reader, driven the way the settings record readers drive it:
// a script-options record (no key required) and a graphics record (five
// keys required, two defaulted), read with the entry readers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ron/ron.h"
#include "ron_cases.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

using test::Case;
using test::fails;
using test::reads;
using Kind = RonErrorKind;

// The initial values are what an absent key leaves behind. The defaulted comparison lets a test
// check a whole record in one step.
struct Options {
    bool ray_tracing = false;
    bool probe_rays = false;
    bool hooks = false;
    friend bool operator==(const Options&, const Options&) = default;
};

void PrintTo(const Options& o, std::ostream* out) {
    *out << "rt=" << o.ray_tracing << " pr=" << o.probe_rays << " hooks=" << o.hooks;
}

// read_struct handles the name, the parentheses, the keys and repeats, and calls back with the
// index of each known key. All three fields are booleans, so one reader serves them all.
Result<Options> read_options(Reader& reader) {
    Options out;
    auto given = read_struct(reader, options_fields, 0, [&](std::uint8_t field, bool& comma) -> Status {
        auto value = ron_next_bool(reader, comma);
        if (!value) return std::unexpected(std::move(value.error()));
        // The pointers must follow the order of options_fields: ray_tracing, probe_rays, hooks.
        // There is no range check, so this relies on read_struct dealing with unknown keys itself;
        // their index, 3, would lie past the end of the array.
        bool* flags[] = {&out.ray_tracing, &out.probe_rays, &out.hooks};
        *flags[field] = *value;
        return {};
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// Only output and memory can keep their initial values in a record that was read. The other five
// are required, so a missing one fails the read before its initial value could be seen.
struct Graphics {
    bool series_s = false;
    float render_scale = 0;
    bool fix_8gb = false;
    bool bright_shadows = false;
    bool fullscreen = false;
    OutputResolution output = OutputResolution::Default;
    MemorySaver memory = MemorySaver::Normal;
    friend bool operator==(const Graphics&, const Graphics&) = default;
};

void PrintTo(const Graphics& g, std::ostream* out) {
    *out << "scale=" << g.render_scale << " output=" << static_cast<int>(g.output)
         << " memory=" << static_cast<int>(g.memory);
}

Result<Graphics> read_graphics(Reader& reader) {
    Graphics out;
    // Bits 0 to 4 stand for series_s, render_scale, fix_8gb, bright_shadows and fullscreen, by
    // their place in graphics_settings_fields. output (5) and memory (6) are left out and so may
    // be absent.
    constexpr FieldSet required = field_bit(0) | field_bit(1) | field_bit(2) | field_bit(3) | field_bit(4);
    auto given = read_struct(reader, graphics_settings_fields, required, [&](std::uint8_t field, bool& comma) -> Status {
        // One generic lambda stores values of four types. A failed read returns before the
        // assignment, so the target keeps what it had.
        const auto keep = [](auto value, auto& into) -> Status {
            if (!value) return std::unexpected(std::move(value.error()));
            into = *value;
            return {};
        };
        switch (field) {
            case 0: return keep(ron_next_bool(reader, comma), out.series_s);
            case 1: return keep(ron_next_f32(reader, comma), out.render_scale);
            case 2: return keep(ron_next_bool(reader, comma), out.fix_8gb);
            case 3: return keep(ron_next_bool(reader, comma), out.bright_shadows);
            case 4: return keep(ron_next_bool(reader, comma), out.fullscreen);
            case 5: return keep(ron_next_output_resolution(reader, comma), out.output);
            // The table has seven names, so 6, memory, is the only index left here. Using default
            // also gives the lambda a return on every path.
            default: return keep(ron_next_memory_mode(reader, comma), out.memory);
        }
    });
    if (!given) return std::unexpected(std::move(given.error()));
    return out;
}

// The texts left empty in a row are compared too. A row with only a kind and a place claims that
// the error names no field, no record and no found text.
struct RecordFailure {
    Kind kind;
    std::size_t line, column;
    std::string_view field = {};
    std::string_view record = {};
    std::string_view found = {};
};

// A row sets either value or failure. With neither, expect_record would read an empty optional, so
// rows are built through the helper functions below, which fill in exactly one.
template <class T>
struct RecordCase {
    std::string_view text;
    std::optional<T> value;
    std::optional<RecordFailure> failure = {};
};

template <class T>
void PrintTo(const RecordCase<T>& row, std::ostream* out) {
    *out << "text `" << row.text << '`';
}

// Runs the reader through read_text, so the header, the record and the end of the text are all
// covered. The ASSERT checks leave only this function, which is enough because the tests that use
// it do nothing afterwards.
template <class T, class Read>
void expect_record(const RecordCase<T>& row, Read read) {
    const Result<T> got = read_text(row.text, read);
    if (!row.failure) {
        ASSERT_TRUE(got.has_value()) << got.error().text();
        EXPECT_EQ(*got, *row.value);
        return;
    }
    // Must come before error() is used, as a result that holds a value has no error to read.
    ASSERT_FALSE(got.has_value());
    const RonError& error = got.error();
    // Compares the names of the kinds, not the enum values, so a mismatch prints as words.
    EXPECT_EQ(kind_name(error.kind), kind_name(row.failure->kind)) << error.text();
    EXPECT_EQ(error.line, row.failure->line) << error.text();
    EXPECT_EQ(error.column, row.failure->column) << error.text();
    EXPECT_EQ(error.field, row.failure->field);
    EXPECT_EQ(error.record, row.failure->record);
    EXPECT_EQ(error.found, row.failure->found);
}

using OptionsCase = RecordCase<Options>;

class OptionsRecord : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsRecord, ReadsKeysInAnyOrderAndRefusesWhatIsPresentAndWrong) { expect_record(GetParam(), read_options); }

OptionsCase options_read(std::string_view text, Options value) { return {text, value, std::nullopt}; }
OptionsCase options_fail(std::string_view text, RecordFailure failure) { return {text, std::nullopt, failure}; }

// Errors stand where the wrong thing starts. In "(hooks: true, hooks: 5)" the first value ends at
// 12 and its comma is 13, so the second key is at 15. Hooks with a capital is an unknown key, so
// its 5 is skipped and not refused as a boolean. Errors about the struct or a repeated key name
// the record, while those from a value, a comma or a colon do not.
INSTANTIATE_TEST_SUITE_P(
    Texts, OptionsRecord,
    ::testing::Values(
        options_read("()", {}), options_read("Options()", {}),
        options_read("Options (hooks: true)", {false, false, true}),
        options_read("(hooks: true, ray_tracing: true,)", {true, false, true}),
        options_read("(r#hooks /* c */ : true)", {false, false, true}),
        // Unknown keys: any well-formed value, and they may repeat.
        options_read(R"((extra: [1, (a: {"k": [Some(2)]})], hooks: true, extra: Unit))", {false, false, true}),
        options_read("(Hooks: 5, probe_rays: true)", {false, true, false}),
        options_fail("Other(hooks: true)", {Kind::wrong_struct_name, 1, 1, "", "Options", "Other"}),
        options_fail("Options", {Kind::end_of_text, 1, 8}),
        options_fail("Options [hooks: true]", {Kind::expected_named_struct, 1, 9, "", "Options"}),
        options_fail("5", {Kind::expected_named_struct, 1, 1, "", "Options"}),
        // The second key fails before its value (not a boolean) is looked at.
        options_fail("(hooks: true, hooks: 5)", {Kind::duplicate_field, 1, 15, "hooks", "Options"}),
        options_fail("(hooks: true hooks: false)", {Kind::expected_comma, 1, 14}),
        options_fail("(hooks: true,, probe_rays: true)", {Kind::expected_name, 1, 14}),
        options_fail(R"(("hooks": true))", {Kind::expected_name, 1, 2}),
        options_fail("(hooks true)", {Kind::expected_colon, 1, 8}),
        options_fail(R"((hooks: "true"))", {Kind::expected_boolean, 1, 9}),
        options_fail("(extra: [1 2], hooks: true)", {Kind::expected_comma, 1, 12}),
        options_fail("(hooks-on: true)", {Kind::raw_name_needed, 1, 2, "", "", "hooks-on"}),
        options_fail("(hooks: true", {Kind::end_of_text, 1, 13}),
        options_fail("(hooks: true))", {Kind::trailing_characters, 1, 14})),
    kv_test::RowName{});

using GraphicsCase = RecordCase<Graphics>;

// As with the two helpers for Options, a row made here holds either the value or the failure,
// never both.
GraphicsCase graphics_read(std::string_view text, Graphics value) { return {text, value, std::nullopt}; }
GraphicsCase graphics_fail(std::string_view text, RecordFailure failure) { return {text, std::nullopt, failure}; }

class GraphicsRecord : public ::testing::TestWithParam<GraphicsCase> {};

TEST_P(GraphicsRecord, FillsDefaultsAndNamesTheFirstMissingRequiredKey) { expect_record(GetParam(), read_graphics); }

// A missing key can be known only once the record closes, so the error stands at the closing
// parenthesis: 72 in the first such row. The next row lacks both render_scale and fullscreen, and
// the one earlier in the table is named. For an unknown variant, record holds the enum's name,
// OutputResolution, and not the struct's.
INSTANTIATE_TEST_SUITE_P(
    Texts, GraphicsRecord,
    ::testing::Values(
        graphics_read("(series_s: true, render_scale: 1, fix_8gb: false, bright_shadows: false, fullscreen: true)",
                      {true, 1.0f, false, false, true, OutputResolution::Default, MemorySaver::Normal}),
        graphics_read("GraphicsSettings(memory: VeryLight, fullscreen: false, output: P2160, bright_shadows: true, "
                      "fix_8gb: true, render_scale: 0.75, series_s: false)",
                      {false, 0.75f, true, true, false, OutputResolution::P2160, MemorySaver::VeryLight}),
        graphics_read("(series_s: true, render_scale: inf, fix_8gb: false, bright_shadows: false, fullscreen: true)",
                      {true, HUGE_VALF, false, false, true, OutputResolution::Default, MemorySaver::Normal}),
        graphics_fail("(series_s: true, render_scale: 1, fix_8gb: false, bright_shadows: false)",
                      {Kind::missing_field, 1, 72, "fullscreen", "GraphicsSettings"}),
        graphics_fail("(series_s: true, fix_8gb: true, bright_shadows: true)",
                      {Kind::missing_field, 1, 53, "render_scale", "GraphicsSettings"}),
        // A repeated key and a bad value both come before the missing-key check.
        graphics_fail("(series_s: true, series_s: true)", {Kind::duplicate_field, 1, 18, "series_s", "GraphicsSettings"}),
        graphics_fail("(series_s: 1)", {Kind::expected_boolean, 1, 12}),
        graphics_fail("(output: P4320)", {Kind::no_such_variant, 1, 10, "", "OutputResolution", "P4320"}),
        graphics_fail("(memory: \"Light\")", {Kind::expected_name, 1, 10})),
    kv_test::RowName{});

TEST(RecordLists, OneBadRecordFailsTheWholeList) {
    // Nests one reader in another: read_list handles brackets and commas, and read_options reads
    // each item with its own check for repeated keys. That is why hooks may appear in several
    // records of one list.
    const auto list = [](std::string_view text) {
        return read_text(text, [](Reader& reader) { return read_list(reader, [&] { return read_options(reader); }); });
    };
    auto both = list("[Options(hooks: true), (probe_rays: true),]");
    ASSERT_TRUE(both.has_value()) << both.error().text();
    EXPECT_EQ(*both, (std::vector<Options>{{false, false, true}, {false, true, false}}));
    // The first record is fine and the second repeats a key. The result is an error without any
    // items, so a caller can't end up with a shortened list.
    auto broken = list("[(hooks: true), (hooks: true, hooks: true)]");
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().kind, Kind::duplicate_field);
}

TEST(RecordEntries, OptionalRecordsUseTheSameRules) {
    // An optional struct inside an entry, as script options are held.
    const auto holder = [](std::string_view text) {
        // Puts the record together from the parts: struct_head, then the body inside nested, then
        // struct_end. The return type is spelled out because the branches return both errors and
        // an optional.
        return read_text(text, [](Reader& reader) -> Result<std::optional<Options>> {
            if (auto head = struct_head(reader, "Holder"); !head) return std::unexpected(head.error());
            // Starts empty, so a record without the key and one with None give the same result.
            std::optional<Options> kept;
            auto body = reader.nested([&] {
                // launch_preset_fields supplies the known names. The index is ignored and each
                // known key would be read as an optional Options, so the texts below use
                // script_options alone.
                return read_struct_body(reader, launch_preset_fields, [&](std::uint8_t, bool& comma) -> Status {
                    // Three layers share the work: ron_next_value takes the entry's colon and
                    // comma, read_optional deals with Some and None, and read_options reads the
                    // record inside. Swapping the innermost one adapts this to another record
                    // type.
                    auto value = ron_next_value(
                        reader, comma, [&] { return read_optional(reader, [&] { return read_options(reader); }); });
                    if (!value) return std::unexpected(value.error());
                    kept = *value;
                    return {};
                });
            });
            if (!body) return std::unexpected(body.error());
            // The closing parenthesis is read after nested has returned, so it comes outside the
            // nested step, as the opening did.
            if (auto end = struct_end(reader); !end) return std::unexpected(end.error());
            return kept;
        });
    };
    // nullopt here is a successful read of None. A failed read is an error in the outer Result, as
    // in the last two checks.
    EXPECT_EQ(holder("(script_options: None)").value(), std::nullopt);
    EXPECT_EQ(holder("(script_options: Some(Options(hooks: true)))").value(), (Options{false, false, true}));
    EXPECT_EQ(holder("(script_options: Some((hooks: true),))").value(), (Options{false, false, true}));
    // The header is at the start of the same text, so it reaches the value inside the record and a
    // bare struct counts as Some. The next check has the same record without the header and is
    // refused.
    EXPECT_EQ(holder("#![enable(implicit_some)] (script_options: (hooks: true))").value(), (Options{false, false, true}));
    EXPECT_EQ(holder("(script_options: (hooks: true))").error().kind, Kind::expected_optional);
    // Repeats are caught by read_struct_body itself, and also when the first value was None, so
    // the check does not depend on whether kept is filled.
    EXPECT_EQ(holder("(script_options: None, script_options: None)").error().kind, Kind::duplicate_field);
}

}  // namespace
}  // namespace kelvoranth::ron
