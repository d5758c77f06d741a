// The readers of the records that actions carry, called on their own as the
// field readers call them: each record's own forms and texts.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "actions/payload_records.h"
#include "support/row_name.h"

namespace kelvoranth::actions {
namespace {

// Rows are built by position, so the order of the members matters: swapping two would still
// compile, as all three are string views. They point at literals and own nothing.
struct ReaderCase {
    // Must be spelled exactly as a key of the map in read_with; it selects the reader and is also
    // handed to the test name generator.
    std::string_view reader;
    // Has to be valid JSON, since a parse failure fails the test before any reader runs.
    std::string_view payload;
    std::string_view expected;  // compact text of the record, or the refusal
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ReaderCase.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const ReaderCase& row, std::ostream* out) { *out << row.reader << " " << row.payload; }

// The reader is a template argument, not a run-time one, so each instantiation is an ordinary
// function from a JSON value to a string. That erases the record type T and lets readers of
// different records share one map. A reader fits only if it returns exactly json::ReadResult<T>.
template <class T, json::ReadResult<T> (*Read)(const json::Value&)>
std::string outcome(const json::Value& payload) {
    const auto read = Read(payload);
    // Writing the record back makes defaults and conversions visible: a `render_scale` of 1 comes
    // out as 1.0, and an absent `output` as "Default".
    return read ? json::write_compact(*read) : read.error().text();
}

std::string read_with(std::string_view reader, const json::Value& payload) {
    using Reader = std::function<std::string(const json::Value&)>;
    // Built on the first call and reused by later rows. To cover another record, add its reader
    // here under the name its rows will use.
    static const std::map<std::string_view, Reader, std::less<>> readers{
        {"SettingsPatch", outcome<SettingsPatch, &SettingsPatch::from_content>},
        {"SaveChoice", outcome<SaveChoice, &SaveChoice::deserialize>},
        {"BulkKind", outcome<BulkKind, &content_read_bulk_kind>},
        {"GraphicsSettings", outcome<records::GraphicsSettings, &graphics_settings_from_content>},
        {"OutputResolution", outcome<records::OutputResolution, &content_read_output_resolution>},
        {"MemoryMode", outcome<records::MemorySaver, &content_read_memory_mode>},
        {"Choice", outcome<records::Choice, &choice_from_content>},
        {"RunnerKind", outcome<records::Kind, &content_read_runner_kind>},
    };
    // at() throws std::out_of_range for a name that is not in the map, so a misspelt reader in a
    // row fails that test instead of passing unnoticed.
    return readers.at(reader)(payload);
}

class PayloadReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PayloadReaders, ReadOrRefuseWithTheirOwnTexts) {
    const auto tree = json::parse_text(GetParam().payload);
    // This has to be an ASSERT: it leaves the test on a parse failure, before the next line
    // dereferences the result. An EXPECT would carry on with an empty one.
    ASSERT_TRUE(tree.has_value()) << tree.error().text();
    EXPECT_EQ(read_with(GetParam().reader, *tree), GetParam().expected);
}

// The text expected from both an empty object and an empty array: all six fields are unset and
// each is still written, as null. A field added to the patch changes this text and also the two
// longer rows that spell it out.
#define KV_EMPTY_PATCH \
    R"({"proxy_url":null,"warm_before_play":null,"play_on_open":null,"warm_pipelines":null,"launch_args":null,"extra_env":null})"

// Array payloads fill fields by position, and what may be left out depends on the record.
// `[null,true]` sets only the second field of SettingsPatch, seven elements are one too many, and
// six for GraphicsSettings leave `memory` at "Normal" while 2.5e-1 reads as 0.25. Unknown members
// such as `gpu_filter` are dropped, and the spaces in `launch_args` are kept. SaveChoice takes an
// index, so 1 is `fresh`, but BulkKind, MemoryMode, RunnerKind and the `kind` of Choice refuse
// numbers. Many rows share a reader while gtest needs unique test names, so the reader's name
// alone cannot be the whole name.
INSTANTIATE_TEST_SUITE_P(
    Records, PayloadReaders,
    ::testing::Values(
        ReaderCase{"SettingsPatch", "{}", KV_EMPTY_PATCH}, ReaderCase{"SettingsPatch", "[]", KV_EMPTY_PATCH},
        ReaderCase{
            "SettingsPatch", R"({"gpu_filter":2,"launch_args":"  -x  "})",
            R"({"proxy_url":null,"warm_before_play":null,"play_on_open":null,"warm_pipelines":null,"launch_args":"  -x  ","extra_env":null})"},
        ReaderCase{
            "SettingsPatch", "[null,true]",
            R"({"proxy_url":null,"warm_before_play":true,"play_on_open":null,"warm_pipelines":null,"launch_args":null,"extra_env":null})"},
        ReaderCase{"SettingsPatch", "[null,null,null,null,null,null,null]",
                   "invalid length 7, expected 6 elements in sequence"},
        ReaderCase{"SettingsPatch", R"({"warm_pipelines":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
        ReaderCase{"SettingsPatch", "true", "invalid type: boolean `true`, expected struct SettingsPatch"},

        ReaderCase{"SaveChoice", R"({"kind":"fresh","path":"p"})", R"({"kind":"fresh"})"},
        ReaderCase{"SaveChoice", R"({"kind":1})", R"({"kind":"fresh"})"},
        ReaderCase{"SaveChoice", R"({"kind":"copy"})", "missing field `path`"},
        ReaderCase{"SaveChoice", R"({"kind":3})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        ReaderCase{"SaveChoice", R"({"kind":"Continue"})",
                   "unknown variant `Continue`, expected one of `continue`, `fresh`, `copy`"},
        ReaderCase{"SaveChoice", R"(["continue"])", R"({"kind":"continue"})"},
        ReaderCase{"SaveChoice", R"(["continue",1])", "invalid length 1, expected 0 elements in sequence"},
        ReaderCase{"SaveChoice", "[]", "missing field `kind`"},
        ReaderCase{"SaveChoice", R"(["copy"])",
                   "invalid length 0, expected struct variant SaveChoice::Copy with 1 element"},

        ReaderCase{"BulkKind", R"({"warm":null})", R"("warm")"}, ReaderCase{"BulkKind", R"({"warm":{}})", R"("warm")"},
        ReaderCase{"BulkKind", R"({"warm":1})", "invalid type: integer `1`, expected unit"},
        ReaderCase{"BulkKind", "2", "invalid type: integer `2`, expected string or map"},
        ReaderCase{"BulkKind", R"("Install")",
                   "unknown variant `Install`, expected one of `install`, `update`, `warm`, `uninstall`"},

        ReaderCase{
            "GraphicsSettings",
            R"({"series_s":true,"render_scale":1,"fix_8gb":false,"bright_shadows":false,"fullscreen":false})",
            R"({"series_s":true,"render_scale":1.0,"fix_8gb":false,"bright_shadows":false,"fullscreen":false,"output":"Default","memory":"Normal"})"},
        ReaderCase{"GraphicsSettings", R"({"series_s":true,"render_scale":1,"fix_8gb":false,"bright_shadows":false})",
                   "missing field `fullscreen`"},
        ReaderCase{
            "GraphicsSettings", R"([false,2.5e-1,true,true,true,"P1080"])",
            R"({"series_s":false,"render_scale":0.25,"fix_8gb":true,"bright_shadows":true,"fullscreen":true,"output":"P1080","memory":"Normal"})"},
        ReaderCase{"OutputResolution", R"({"P936":{}})", R"("P936")"},
        ReaderCase{
            "OutputResolution", R"("p936")",
            "unknown variant `p936`, expected one of `Default`, `P720`, `P936`, `P1080`, `P1440`, `P2160`, `Screen`"},
        ReaderCase{"MemoryMode", R"("VeryLight")", R"("VeryLight")"},
        ReaderCase{"MemoryMode", "3", "invalid type: integer `3`, expected string or map"},
        ReaderCase{"MemoryMode", R"({"Light":null,"Normal":null})", "invalid value: map, expected map with a single key"},

        ReaderCase{"Choice", R"(["crossover","Steam"])",
                   R"({"kind":"crossover","bottle":"Steam","wine":"","prefix":"","metalfx":false,"streamline_dir":""})"},
        ReaderCase{"Choice", R"({"kind":"CrossOver"})",
                   "unknown variant `CrossOver`, expected one of `none`, `crossover`, `wine`"},
        ReaderCase{"Choice", R"({"kind":2})", "invalid type: integer `2`, expected string or map"},
        ReaderCase{"Choice", R"({"metalfx":1})", "invalid type: integer `1`, expected a boolean"},
        ReaderCase{"Choice", "null", "invalid type: unit value, expected struct Choice"},
        ReaderCase{"RunnerKind", R"({"wine":null})", R"("wine")"},
        ReaderCase{"RunnerKind", "0", "invalid type: integer `0`, expected string or map"}),
    kv_test::row_name_by(&ReaderCase::reader));

#undef KV_EMPTY_PATCH

}  // namespace
}  // namespace kelvoranth::actions
