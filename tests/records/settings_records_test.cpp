// The records kept in the settings file, read from JSON text: required and
// defaulted keys, array forms and their lengths, kinds and ranges, the enums.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/json.h"
#include "records/launch_choices.h"
#include "records/play_stats_record.h"
#include "records/project.h"
#include "records/project_launch.h"
#include "records/runner_choice.h"
#include "records/session.h"

namespace kelvoranth::records {
namespace {

using LaunchMap = std::map<std::string, ProjectLaunch, std::less<>>;

// Drops the value and keeps only the verdict. The message is used without its position, so the
// tables below need no column numbers.
template <class T>
std::string outcome(std::string_view text) {
    const auto read = json::read_text<T>(text);
    return read ? "ok" : read.error().message;
}

// The reader is a plain function pointer, so one table can mix record types by naming a different
// instance of outcome in each row. The text is an owning string because some rows are put together
// at run time.
struct Row {
    const char* name;
    std::string (*read)(std::string_view);
    std::string text;
    std::string expected;  // "ok" or the error's message
    // GoogleTest finds this friend by the argument's type and shows the JSON of a failing row
    // instead of its bytes.
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.text; }
};

std::string row_name(const ::testing::TestParamInfo<Row>& param) { return param.param.name; }

class Reads : public ::testing::TestWithParam<Row> {};

// One test body serves all the tables below; each instantiation adds its own prefix, so row names
// need to be unique only within their table.
TEST_P(Reads, AcceptOrRefuseWithTheExactMessage) { EXPECT_EQ(GetParam().read(GetParam().text), GetParam().expected); }

// The keys that are enough for a complete project, without the braces, so that a row can append
// further keys before it closes the object.
const std::string project_keys = R"("name":"n","repo":"r","gpu":[],"verified":false,"summary":"s","custom":true)";

// Builds the array form of a project with the given number of elements, so 2 gives [{},"n"]. The
// values have the right types for their places. The count must lie between 0 and 16, the size of
// the list; the sixteenth value is one more than a project has fields and serves only the row that
// overruns.
std::string project_array(int elements) {
    const char* values[] = {"{}",    "\"n\"", "\"r\"", "null", "[]",   "null", "null", "false",
                            "\"s\"", "true",  "null",  "null", "null", "[]",   "[]",   "[]"};
    std::string text = "[";
    for (int i = 0; i < elements; ++i) text += std::string(i == 0 ? "" : ",") + values[i];
    return text + "]";
}

// Errors met while reading win over missing keys, so a repeated branch or a null listing is
// reported before the absent name. Lists may be absent but not null. In an array the reported
// length is the index of the first element that has no fallback: nine elements lack the one at
// index 9, and an empty array gives 1 because the element at index 0 can be filled in. For the
// stars, 18446744073709551616 is one above the largest u64 and is read as floating point, as is
// any number with a fraction or an exponent, even a whole one such as 1e3.
INSTANTIATE_TEST_SUITE_P(
    Project, Reads,
    ::testing::Values(
        Row{"complete", outcome<Project>, "{" + project_keys + "}", "ok"},
        Row{"missing_custom", outcome<Project>, R"({"name":"n","repo":"r","gpu":[],"verified":false,"summary":"s"})",
            "missing field `custom`"},
        Row{"capital_name", outcome<Project>,
            R"({"Name":"n","repo":"r","gpu":[],"verified":false,"summary":"s","custom":true})", "missing field `name`"},
        Row{"first_missing_named", outcome<Project>, R"({"repo":"r"})", "missing field `name`"},
        Row{"duplicate_before_missing", outcome<Project>, R"({"branch":null,"branch":"b"})", "duplicate field `branch`"},
        Row{"gpu_null", outcome<Project>,
            R"({"name":"n","repo":"r","gpu":null,"verified":false,"summary":"s","custom":true})",
            "invalid type: null, expected a sequence"},
        Row{"highlights_null", outcome<Project>, "{" + project_keys + R"(,"highlights":null})",
            "invalid type: null, expected a sequence"},
        Row{"listing_null", outcome<Project>, R"({"listing":null})", "invalid type: null, expected struct Listing"},
        Row{"unknown_nested", outcome<Project>, "{" + project_keys + R"(,"extra":{"a":[{}]}})", "ok"},
        Row{"array_10", outcome<Project>, project_array(10), "ok"},
        Row{"array_9", outcome<Project>, project_array(9), "invalid length 9, expected struct Project with 15 elements"},
        Row{"array_empty", outcome<Project>, "[]", "invalid length 1, expected struct Project with 15 elements"},
        Row{"array_16", outcome<Project>, project_array(16), "trailing characters"},
        Row{"stars_too_large", outcome<Project>, "{" + project_keys + R"(,"listing":{"stars":18446744073709551616}})",
            "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        Row{"stars_negative", outcome<Project>, "{" + project_keys + R"(,"listing":{"stars":-1}})",
            "invalid value: integer `-1`, expected u64"},
        Row{"stars_fraction", outcome<Project>, "{" + project_keys + R"(,"listing":{"stars":1.5}})",
            "invalid type: floating point `1.5`, expected u64"},
        Row{"stars_exponent", outcome<Project>, "{" + project_keys + R"(,"listing":{"commits7d":1e3}})",
            "invalid type: floating point `1000.0`, expected u64"}),
    row_name);

// The object form may leave out every key, but the array form must go through to its sixth
// element, with null standing for none. A key given twice is refused even when both values are the
// same.
INSTANTIATE_TEST_SUITE_P(
    Listing, Reads,
    ::testing::Values(
        Row{"empty_object", outcome<Listing>, "{}", "ok"},
        Row{"six_nulls", outcome<Listing>, "[null,null,null,null,null,null]", "ok"},
        Row{"five", outcome<Listing>, "[null,null,null,null,null]",
            "invalid length 5, expected struct Listing with 6 elements"},
        // `mirror` falls back to none, so the first missing field is the fourth.
        Row{"two", outcome<Listing>, "[null,null]", "invalid length 3, expected struct Listing with 6 elements"},
        Row{"duplicate", outcome<Listing>, R"({"id":"a","id":"a"})", "duplicate field `id`"},
        Row{"null", outcome<Listing>, "null", "invalid type: null, expected struct Listing"}),
    row_name);

// The outer level is a map from project to record, so an array is refused there, while each record
// inside may be an object or an array of any prefix of its fields. Absent notes or addons are
// fine, null ones are not. An applied entry needs its first two elements; the other two fall back
// to empty.
INSTANTIATE_TEST_SUITE_P(
    ProjectLaunch, Reads,
    ::testing::Values(
        Row{"empty_map", outcome<LaunchMap>, "{}", "ok"},
        Row{"map_as_array", outcome<LaunchMap>, "[]", "invalid type: sequence, expected a map"},
        Row{"record_forms", outcome<LaunchMap>, R"({"a":{},"b":[],"c":["args"]})", "ok"},
        Row{"notes_null", outcome<LaunchMap>, R"({"a":{"notes":null}})", "invalid type: null, expected a string"},
        Row{"duplicate_in_record", outcome<LaunchMap>, R"({"a":{"args":null,"args":"x"}})", "duplicate field `args`"},
        Row{"addons_null", outcome<LaunchMap>, R"({"a":{"addons":null}})", "invalid type: null, expected a map"},
        Row{"applied_one", outcome<LaunchMap>, R"({"a":{"addons":{"x":["main"]}}})",
            "invalid length 1, expected struct Applied with 4 elements"},
        Row{"applied_two", outcome<LaunchMap>, R"({"a":{"addons":{"x":["main","b"]}}})", "ok"},
        Row{"applied_no_original", outcome<LaunchMap>, R"({"a":{"addons":{"x":{"branch":"b"}}}})",
            "missing field `original`"}),
    row_name);

// The array forms show where the fallbacks begin: a preset needs three elements, the third of
// which may be null, graphics settings need five, and options can stop after one. The enums accept
// a plain string or an object with the variant as its one key and null as its value, so
// {"Light":null} reads like "Light". In the row with Huge, P720 must be a valid sixth element,
// since the error names the seventh.
INSTANTIATE_TEST_SUITE_P(
    LaunchChoices, Reads,
    ::testing::Values(Row{"preset_no_args", outcome<LaunchPreset>, R"({"name":"n"})", "missing field `args`"},
                      Row{"preset_nothing", outcome<LaunchPreset>, "{}", "missing field `name`"},
                      Row{"preset_array_2", outcome<LaunchPreset>, R"(["n","a"])",
                          "invalid length 2, expected struct LaunchPreset with 6 elements"},
                      Row{"preset_array_3", outcome<LaunchPreset>, R"(["n","a",null])", "ok"},
                      Row{"options_short", outcome<Options>, "[true]", "ok"},
                      Row{"graphics_no_fullscreen", outcome<GraphicsSettings>,
                          R"({"series_s":true,"render_scale":1,"fix_8gb":false,"bright_shadows":false})",
                          "missing field `fullscreen`"},
                      Row{"graphics_array_5", outcome<GraphicsSettings>, "[true,1,false,false,true]", "ok"},
                      Row{"graphics_array_4", outcome<GraphicsSettings>, "[true,1,false,false]",
                          "invalid length 4, expected struct GraphicsSettings with 7 elements"},
                      // A number is a wrong type for these enums, as in the action payloads.
                      Row{"memory_number", outcome<GraphicsSettings>, "[true,1,false,false,true,\"Default\",3]",
                          "invalid type: integer `3`, expected string or map"},
                      Row{"output_bool", outcome<GraphicsSettings>, "[true,1,false,false,true,true]",
                          "invalid type: boolean `true`, expected string or map"},
                      Row{"memory_unknown", outcome<GraphicsSettings>, "[true,1,false,false,true,\"P720\",\"Huge\"]",
                          "unknown variant `Huge`, expected one of `Normal`, `Light`, `VeryLight`"},
                      Row{"memory_map_form", outcome<GraphicsSettings>,
                          R"([true,1,false,false,true,{"Screen":null},{"Light":null}])", "ok"}),
    row_name);

// Every field has a fallback, so an empty object and a short array both read. A fallback covers
// only absence: null for the bottle and 1 for a flag are still wrong types. The record has six
// fields, so a seventh element counts as trailing text, whatever it holds.
INSTANTIATE_TEST_SUITE_P(
    Choice, Reads,
    ::testing::Values(
        Row{"empty", outcome<Choice>, "{}", "ok"}, Row{"short_array", outcome<Choice>, R"(["crossover","Bottle"])", "ok"},
        Row{"capital_kind", outcome<Choice>, R"({"kind":"CrossOver"})",
            "unknown variant `CrossOver`, expected one of `none`, `crossover`, `wine`"},
        Row{"kind_map_form", outcome<Choice>, R"({"kind":{"wine":null}})", "ok"},
        Row{"metalfx_number", outcome<Choice>, R"({"metalfx":1})", "invalid type: integer `1`, expected a boolean"},
        Row{"bottle_null", outcome<Choice>, R"({"bottle":null})", "invalid type: null, expected a string"},
        Row{"seven", outcome<Choice>, R"(["none","","","",false,"",1])", "trailing characters"}),
    row_name);

// Each field of a session may be absent, but cfg, mem, os and exit refuse null. The number rows
// sit one step outside their ranges: 2147483648 is the largest i32 plus one, 4294967296 the
// largest u32 plus one. A 1.0 is refused for an integer although its value is whole. The array of
// fps needs all nine elements, so the last has to be written as null when there is nothing to say;
// cfg takes seven, and an eighth is one too many.
INSTANTIATE_TEST_SUITE_P(
    Session, Reads,
    ::testing::Values(
        Row{"empty_array", outcome<SessionRecord>, "[]", "ok"},
        Row{"three", outcome<SessionRecord>, R"([1,"git:x","linux"])", "ok"},
        Row{"len_twice", outcome<SessionRecord>, R"({"len":1,"len":1})", "duplicate field `len`"},
        Row{"exit_map_form", outcome<SessionRecord>, R"({"exit":{"killed":null}})", "ok"},
        Row{"exit_capital", outcome<SessionRecord>, R"({"exit":"Killed"})",
            "unknown variant `Killed`, expected one of `ok`, `crash`, `stopped`, `killed`, `unknown`"},
        Row{"exit_null", outcome<SessionRecord>, R"({"exit":null})", "invalid type: null, expected string or map"},
        Row{"cfg_null", outcome<SessionRecord>, R"({"cfg":null})", "invalid type: null, expected struct LaunchCfg"},
        Row{"mem_null", outcome<SessionRecord>, R"({"mem":null})", "invalid type: null, expected struct MemPeak"},
        Row{"os_null", outcome<SessionRecord>, R"({"os":null})", "invalid type: null, expected a string"},
        Row{"cfg_eight", outcome<SessionRecord>, R"({"cfg":[null,null,null,null,null,null,null,null]})",
            "trailing characters"},
        Row{"code_too_large", outcome<SessionRecord>, R"({"code":2147483648})",
            "invalid value: integer `2147483648`, expected i32"},
        Row{"starts_too_large", outcome<SessionRecord>, R"({"starts":4294967296})",
            "invalid value: integer `4294967296`, expected u32"},
        Row{"at_negative", outcome<SessionRecord>, R"({"at":-1})", "invalid value: integer `-1`, expected u64"},
        Row{"at_float", outcome<SessionRecord>, R"({"at":1.0})", "invalid type: floating point `1.0`, expected u64"},
        Row{"fps_empty", outcome<SessionRecord>, R"({"fps":{}})", "missing field `n`"},
        Row{"fps_eight", outcome<SessionRecord>, R"({"fps":[1,0,0,1,1,1,1,[]]})",
            "invalid length 8, expected struct FpsStats with 9 elements"},
        Row{"fps_nine", outcome<SessionRecord>, R"({"fps":[1,0,0,1,1,1,1,[50,50],null]})", "ok"},
        Row{"fps_n_too_large", outcome<SessionRecord>, R"({"fps":[4294967296,0,0,1,1,1,1,[],null]})",
            "invalid value: integer `4294967296`, expected u32"},
        Row{"kp_number", outcome<SessionRecord>, R"({"diag":{"kp":[1]}})",
            "invalid type: integer `1`, expected a string"}),
    row_name);

// The first four fields are required, and the array form must also spell out the fifth, if only as
// null. The averages are checked just as strictly when present: both their fields are needed, in
// the object and in the array form.
INSTANTIATE_TEST_SUITE_P(
    PlayStats, Reads,
    ::testing::Values(Row{"missing_mean", outcome<play_stats::Record>, R"({"total_ms":1,"session_ms":1,"samples":1})",
                          "missing field `mean_fps`"},
                      Row{"array_5", outcome<play_stats::Record>, "[1,1,1,60,null]", "ok"},
                      Row{"array_4", outcome<play_stats::Record>, "[1,1,1,60]",
                          "invalid length 4, expected struct Record with 8 elements"},
                      Row{"average_without_mean", outcome<play_stats::Record>,
                          R"({"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1,"all_sessions":{"samples":1}})",
                          "missing field `mean`"},
                      Row{"average_array_1", outcome<play_stats::Record>, "[1,1,1,60,null,null,[1]]",
                          "invalid length 1, expected struct FpsAverage with 2 elements"}),
    row_name);

// The tables above compare only the verdict; this test looks at the values that absent keys and
// short arrays end up with.
TEST(SettingsRecords, AbsentKeysAndNullsTakeTheDocumentedValues) {
    // The raw string hands the escape to the JSON reader untouched, so the first key is at only
    // after decoding. Keys must therefore be compared in decoded form. Here diag and fps are null
    // and read as none, unlike cfg, which would refuse it.
    const auto session = json::read_text<SessionRecord>(R"({"\u0061t":5,"cfg":[true],"tel":{},"diag":null,"fps":null})");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->at, 5U);
    EXPECT_EQ(session->cfg.rt, true);
    EXPECT_FALSE(session->cfg.up);
    EXPECT_EQ(session->tel, Telemetry{});  // present with every field none
    EXPECT_FALSE(session->diag);
    EXPECT_EQ(session->exit, ExitKind::unknown);

    const auto graphics = json::read_text<GraphicsSettings>("[true,1,false,false,true]");
    ASSERT_TRUE(graphics);
    EXPECT_EQ(graphics->render_scale.value(), 1.0F);
    EXPECT_EQ(graphics->output, OutputResolution::Default);
    EXPECT_EQ(graphics->memory, MemorySaver::Normal);

    const auto choice = json::read_text<Choice>(R"(["crossover","Bottle"])");
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice, (Choice{Kind::crossover, "Bottle", "", "", false, ""}));

    // The second record for a replaces the first as a whole and nothing is merged, so the earlier
    // notes are gone. This differs from a key repeated inside one record, which is an error.
    const auto map = json::read_text<LaunchMap>(R"({"a":{"notes":"first"},"a":["x"],"b":{"addons":{"h":["m","b"]}}})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("a").args, "x");  // a repeated project key: the later record
    EXPECT_EQ(map->at("a").notes, "");
    EXPECT_EQ(map->at("b").addons.at("h"), (Applied{"m", "b", {}, {}}));

    // Five elements leave the rest to the fallbacks, which are not alike: one average becomes
    // none, the other a zero average, and the list of sessions is empty.
    const auto record = json::read_text<play_stats::Record>("[1,2,3,60,null]");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->all_sessions);
    EXPECT_EQ(record->without_exact_60, (FpsAverage{0, 0.0}));
    EXPECT_TRUE(record->sessions.empty());
}

// The reader shortens nothing: the limit of 20 applies when a session ends.
TEST(SettingsRecords, KeptSessionsReadWholeAndTheLimitAppliesOnAppend) {
    // Builds 25 sessions whose at runs from 0 to 24, five more than the limit, so that each one
    // can be recognised after the cut.
    std::string text = R"({"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1,"sessions":[)";
    for (int i = 0; i < 25; ++i) text += std::string(i == 0 ? "" : ",") + "{\"at\":" + std::to_string(i) + "}";
    auto record = json::read_text<play_stats::Record>(text + "]}");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->sessions.size(), 25U);
    SessionRecord next;
    next.at = 99;
    // Adding one makes 26, so a single call has to drop the six oldest, at 0 to 5, and not just
    // one. The front is then 6 and the new session stands last.
    play_stats::append_session(*record, next);
    ASSERT_EQ(record->sessions.size(), play_stats::max_kept_sessions);
    EXPECT_EQ(record->sessions.front().at, 6U);
    EXPECT_EQ(record->sessions.back().at, 99U);
}

// An empty object for the options counts as present: it reads as options with every flag off and
// is written out in full. Of the six fields, switches is written as null when it has no value,
// while the two that do not appear in the text lose their key.
TEST(SettingsRecords, PresetWritesOnlyTheKeysItHas) {
    const auto preset = json::read_text<LaunchPreset>(R"({"name":"n","args":"","script_options":{}})");
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->script_options, Options{});
    EXPECT_EQ(json::write_pretty(*preset),
              "{\n  \"name\": \"n\",\n  \"args\": \"\",\n  \"switches\": null,\n  \"script_options\": {\n"
              "    \"ray_tracing\": false,\n    \"probe_rays\": false,\n    \"hooks\": false\n  }\n}");
}

}  // namespace
}  // namespace kelvoranth::records
