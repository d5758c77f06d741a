// The settings reader over whole texts: the top-level forms, the key rules,
// value kinds and ranges, and the array form of the record.

#include <gtest/gtest.h>

#include <string>

#include "launcher/settings/settings.h"

namespace kelvoranth::settings {
namespace {

// Feeds whole texts to read_settings_text and compares either the exact error message or the
// record that comes back. Refused texts are rows of one parameterized test, instantiated in four
// groups: form, keys, kinds and ranges. Accepted texts have tests of their own below. The array
// form is shared by both sides: all_fields must read as a full record, and the text derived from
// it with one more value must be refused.
struct Refused {
    const char* name;
    std::string text;
    std::string message;  // the error without its place
    friend void PrintTo(const Refused& r, std::ostream* os) { *os << r.text; }
};

class RefusedTexts : public ::testing::TestWithParam<Refused> {};

// Becomes the last part of the test's name. googletest takes only letters, digits and underscores
// there, and a name must not repeat within one group.
std::string case_name(const ::testing::TestParamInfo<Refused>& param) { return param.param.name; }

TEST_P(RefusedTexts, FailTheWholeRead) {
    const auto read = read_settings_text(GetParam().text);
    // Must stop the test here on an unexpected success, because the next line reads an error that
    // would not exist.
    ASSERT_FALSE(read) << GetParam().text;
    EXPECT_EQ(read.error().message, GetParam().message);
}

// The innermost array is empty, so a depth of 2 gives "[[]]" and the depth equals the number of
// brackets open at once.
std::string nested_arrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// All 56 in declaration order, each in its object-form shape.
const std::string all_fields =
    "[\"g\",\"p\",true,true,true,null,{\"kind\":\"wine\"},true,\"P720\",{\"Light\":null},\"i\",\"c\",\"s\","
    "[[\"a\",\"b\"]],[],\"sel\",[\"f\"],[\"w\"],[],[],true,2.5,\"env\",1,true,2,3,4.5,null,true,true,true,"
    "\"args\",{},[],{},true,2,true,true,true,true,true,true,true,true,\"agent\",true,true,true,true,{\"m\":1},"
    "true,[\"ack\"],[\"t\"],\"fr\"]";
// Cuts the closing bracket and adds one more value. all_fields has to stay defined above, since
// variables in one file are initialized in the order of their definitions.
const std::string fifty_seven = all_fields.substr(0, all_fields.size() - 1) + ",null]";

// JSON whitespace is space, tab, line feed and carriage return, so a form feed fails as a value
// would. In array_57 the extra value is reported as trailing characters, because the reader has
// already filled its last field and expects the closing bracket.
INSTANTIATE_TEST_SUITE_P(
    Form, RefusedTexts,
    ::testing::Values(
        Refused{"empty", "", "EOF while parsing a value"}, Refused{"blank", " \n\t", "EOF while parsing a value"},
        Refused{"null", "null", "invalid type: null, expected struct Saved"},
        Refused{"string", "\"x\"", "invalid type: string \"x\", expected struct Saved"},
        Refused{"bom", "\xEF\xBB\xBF{}", "expected value"}, Refused{"form_feed", "\f{}", "expected value"},
        Refused{"trailing_comma", "{\"game_dir\":\"x\",}", "trailing comma"},
        Refused{"second_object", "{} {}", "trailing characters"}, Refused{"stray_brace", "{}}", "trailing characters"},
        Refused{"unclosed", "{\"game_dir\":\"x\"", "EOF while parsing an object"},
        Refused{"array_57", fifty_seven, "trailing characters"},
        Refused{"array_trailing_comma", "[\"g\",]", "trailing comma"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Keys, RefusedTexts,
    ::testing::Values(
        Refused{"kept_twice", "{\"kept\":[],\"kept\":[]}", "duplicate field `kept`"},
        Refused{"null_fills_the_slot", "{\"language\":null,\"language\":\"de\"}", "duplicate field `language`"},
        Refused{"escaped_duplicate", "{\"game_dir\":\"a\",\"game\\u005fdir\":\"b\"}", "duplicate field `game_dir`"},
        Refused{"missing_colon", "{\"game_dir\" \"x\"}", "expected `:`"},
        Refused{"key_not_string", "{game_dir:1}", "key must be a string"},
        Refused{"bad_unknown_value", "{\"other\":[1,}", "expected value"}),
    case_name);

// No value is converted to another kind: 1 is not true, and neither is the string "true". A pair
// that is too short reports the length it found, while one that is too long fails on the text
// after its second element.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedTexts,
    ::testing::Values(
        Refused{"text_null", "{\"game_dir\":null}", "invalid type: null, expected a string"},
        Refused{"bool_number", "{\"fix_8gb\":1}", "invalid type: integer `1`, expected a boolean"},
        Refused{"bool_string", "{\"fix_8gb\":\"true\"}", "invalid type: string \"true\", expected a boolean"},
        Refused{"output_number", "{\"output\":3}", "invalid type: integer `3`, expected string or map"},
        Refused{"memory_null", "{\"memory\":null}", "invalid type: null, expected string or map"},
        Refused{"memory_unknown", "{\"memory\":\"light\"}",
                "unknown variant `light`, expected one of `Normal`, `Light`, `VeryLight`"},
        Refused{"pair_of_one", "{\"later\":[[\"a\"]]}", "invalid length 1, expected a tuple of size 2"},
        Refused{"pair_of_three", "{\"later\":[[\"a\",\"b\",\"c\"]]}", "trailing characters"},
        Refused{"pairs_object", "{\"later\":{}}", "invalid type: map, expected a sequence"},
        Refused{"custom_null", "{\"custom\":null}", "invalid type: null, expected a sequence"},
        Refused{"project_null", "{\"custom\":[null]}", "invalid type: null, expected struct Project"},
        Refused{"project_launch_array", "{\"project_launch\":[]}", "invalid type: sequence, expected a map"},
        Refused{"play_stats_missing_mean", "{\"play_stats\":{\"k\":{\"total_ms\":1,\"session_ms\":1,\"samples\":1}}}",
                "missing field `mean_fps`"},
        Refused{"render_scale_null", "{\"render_scale\":null}", "invalid type: null, expected f32"}),
    case_name);

// The message depends on how the number was parsed. 4294967296 and 65536 are integers too large
// for their field, so they are an invalid value. 18446744073709551616 is one past the largest u64
// and is parsed as floating point, so it is an invalid type, as is 1e3 although it is whole.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RefusedTexts,
    ::testing::Values(
        Refused{"u64_negative", "{\"gpu_filter\":-1}", "invalid value: integer `-1`, expected u64"},
        Refused{"u64_fraction", "{\"gpu_filter\":1.0}", "invalid type: floating point `1.0`, expected u64"},
        Refused{"u64_exponent", "{\"list_sort\":1e3}", "invalid type: floating point `1000.0`, expected u64"},
        Refused{"u64_too_large", "{\"list_tier\":18446744073709551616}",
                "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        Refused{"u32_too_large", "{\"notice_accepted\":4294967296}", "invalid value: integer `4294967296`, expected u32"},
        Refused{"u16_too_large", "{\"controller_key_bindings\":{\"a\":65536}}",
                "invalid value: integer `65536`, expected u16"}),
    case_name);

// A value nested past the limit fails even under a key that is skipped: the
// settings count skipped values against the same allowance.
TEST(SettingsReader, NestingLimitCountsTheWholeDocument) {
    // The enclosing object counts as a level: 1 + 126 arrays makes 127 and passes, 1 + 127 makes
    // 128 and fails.
    EXPECT_TRUE(read_settings_text("{\"other\":" + nested_arrays(126) + "}"));
    const auto deep = read_settings_text("{\"other\":" + nested_arrays(127) + "}");
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "recursion limit exceeded");
    // Four levels surround the arrays here (record, custom, project, listing), so 4 + 124 again
    // reaches 128.
    const auto nested = read_settings_text("{\"custom\":[{\"listing\":{\"x\":" + nested_arrays(124) + "}}]}");
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error().message, "recursion limit exceeded");
}

TEST(SettingsReader, EmptyFormsAndWhitespaceGiveTheDefaultRecord) {
    for (const char* text : {"{}", "[]", " \r\n{}\t\n\n", "\t[ ]\r\n"}) {
        const auto read = read_settings_text(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, Saved{}) << text;
    }
}

TEST(SettingsReader, KeysAreMatchedExactlyAfterTheirEscapes) {
    // Keys are case-sensitive, so Proxy_url is an unknown key and proxy_url keeps its default. The
    // repeated "other" passes because duplicates are refused for known fields only.
    const auto read = read_settings_text(
        "{\"game\\u005fdir\":\"x\",\"Proxy_url\":\"skipped\",\"other\":{\"a\":[1,{\"b\":null}]},\"other\":2}");
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(read->game_dir, "x");
    EXPECT_EQ(read->proxy_url, "");
}

TEST(SettingsReader, ValuesAtTheEdgesOfTheirKinds) {
    // A repeated key inside a map is no error, unlike a repeated field: the last value wins, so
    // "a" ends as 2. The numbers are the largest their kinds hold.
    const auto read = read_settings_text(
        "{\"notice_accepted\":4294967295,\"gpu_filter\":18446744073709551615,\"render_scale\":0.1,"
        "\"controller_key_bindings\":{\"a\":1,\"z\":65535,\"a\":2},\"language\":null,\"fsr_dll\":\"f\","
        "\"later\":[[\"k\",\"r\"]],\"spec_ram_gb\":8}");
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(read->notice_accepted, 4294967295U);
    EXPECT_EQ(read->gpu_filter, 18446744073709551615ULL);
    // Compared with a float literal, as 0.1F and the double 0.1 are different numbers.
    EXPECT_EQ(read->render_scale.value(), 0.1F);
    EXPECT_EQ(read->controller_key_bindings, (std::map<std::string, std::uint16_t, std::less<>>{{"a", 2}, {"z", 65535}}));
    EXPECT_FALSE(read->language);
    EXPECT_EQ(read->fsr_dll, "f");
    EXPECT_EQ(read->later, (TextPairs{{"k", "r"}}));
    EXPECT_EQ(read->spec_ram_gb, 8.0);
    EXPECT_EQ(read_settings_text("{\"render_scale\":1}")->render_scale.value(), 1.0F);
}

// Beyond the single-precision range the number would become infinity, which
// no written form carries; the field keeps its default instead.
TEST(SettingsReader, RenderScaleBeyondTheFloatRangeKeepsItsDefault) {
    // The largest float is about 3.4e38, while 1e39 still fits a double. series_s comes after it
    // to show that reading goes on.
    const auto read = read_settings_text("{\"render_scale\":1e39,\"series_s\":true}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->render_scale.value(), 0.0F);
    EXPECT_TRUE(read->series_s);
}

TEST(SettingsReader, ArrayFormTakesFieldsByPosition) {
    // An array may end early; the fields it does not reach keep their defaults.
    const auto one = read_settings_text("[\"games\"]");
    ASSERT_TRUE(one);
    Saved expected;
    expected.game_dir = "games";
    EXPECT_EQ(*one, expected);

    const auto full = read_settings_text(all_fields);
    ASSERT_TRUE(full) << full.error().text();
    EXPECT_EQ(full->mac_runner.kind, records::Kind::wine);
    EXPECT_EQ(full->memory, records::MemorySaver::Light);
    EXPECT_EQ(full->render_scale.value(), 2.5F);
    EXPECT_EQ(full->spec_ram_gb, 4.5);
    EXPECT_EQ(full->agent_runner_agent, "agent");
    EXPECT_EQ(full->trusted, std::vector<std::string>{"t"});
    EXPECT_EQ(full->language, "fr");
}

TEST(SettingsReader, CursorStopsAfterTheRecordForTheCallerToCheck) {
    // Two spaces and the braces take offsets 0 to 3, so the cursor rests at 4, before " x".
    // load_json accepts what read_settings_text would refuse as trailing characters.
    json::Cursor cursor("  {} x", json::InputForm::text, settings_read_options);
    ASSERT_TRUE(load_json(cursor));
    EXPECT_EQ(cursor.position(), 4U);
}

}  // namespace
}  // namespace kelvoranth::settings
