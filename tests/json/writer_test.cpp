// The written forms: layouts, escapes, both float layouts, the value form's key
// order, omissions and what becomes of floats that are not finite.
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "json/sample_records.h"
#include "support/row_name.h"

namespace kelvoranth::json::testing_records {
namespace {

struct FloatCase {
    // Held as a double for both widths; a single row is narrowed in the test just before it is
    // written.
    double value;
    bool single;  // written as f32
    FloatStyle style;
    std::string_view expected;
};

class JsonFloatLayout : public ::testing::TestWithParam<FloatCase> {};

TEST_P(JsonFloatLayout, WritesShortestInItsNotation) {
    const auto& c = GetParam();
    // The cast rounds to the nearest f32 before the digits are chosen. Thus 16777217, which is
    // 2^24 + 1 and has no f32 of its own, is written as 16777216.0, and 0.67 needs no more digits
    // than that to name its f32.
    const std::string text = c.single ? format_f32(static_cast<float>(c.value), c.style) : format_f64(c.value, c.style);
    EXPECT_EQ(text, c.expected);
}

constexpr auto record = FloatStyle::record;
constexpr auto settings = FloatStyle::settings;

// Both widths share the same limits here: plain notation from 0.00001 up to just below 1e16, an
// exponent without a plus sign outside that. So 9999999999999998.0 is plain and 1e16 is not. A
// whole number in plain notation ends in .0, and minus zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    RecordLayout, JsonFloatLayout,
    ::testing::Values(FloatCase{0.1, false, record, "0.1"}, FloatCase{60.0, false, record, "60.0"},
                      FloatCase{1e16, false, record, "1e16"}, FloatCase{2.5e-7, false, record, "2.5e-7"},
                      FloatCase{0.00001, false, record, "0.00001"}, FloatCase{9.9e-6, false, record, "9.9e-6"},
                      FloatCase{1e15, false, record, "1000000000000000.0"},
                      FloatCase{9999999999999998.0, false, record, "9999999999999998.0"},
                      FloatCase{123456.789, false, record, "123456.789"},
                      FloatCase{-1.5e300, false, record, "-1.5e300"}, FloatCase{0.0, false, record, "0.0"},
                      FloatCase{-0.0, false, record, "-0.0"}, FloatCase{0.67, true, record, "0.67"},
                      FloatCase{1e13, true, record, "10000000000000.0"}, FloatCase{1e16, true, record, "1e16"},
                      FloatCase{0.000001, true, record, "1e-6"}, FloatCase{16777217.0, true, record, "16777216.0"}),
    kv_test::row_name_by(&FloatCase::value));

// A positive exponent carries a plus sign here, and the limits depend on the width. An f32 turns
// to an exponent at 1e13, which the record layout still writes plainly, yet stays plain down to
// 0.000001, where the record layout has 1e-6.
INSTANTIATE_TEST_SUITE_P(
    SettingsLayout, JsonFloatLayout,
    ::testing::Values(FloatCase{1.0, false, settings, "1.0"}, FloatCase{0.1, false, settings, "0.1"},
                      FloatCase{100000.0, false, settings, "100000.0"}, FloatCase{1e16, false, settings, "1e+16"},
                      FloatCase{2.5e20, false, settings, "2.5e+20"}, FloatCase{1.5e-7, false, settings, "1.5e-7"},
                      FloatCase{0.00001, false, settings, "0.00001"}, FloatCase{0.00012, false, settings, "0.00012"},
                      FloatCase{1200.0, false, settings, "1200.0"}, FloatCase{-0.0, false, settings, "-0.0"},
                      FloatCase{0.0, false, settings, "0.0"}, FloatCase{0.5, true, settings, "0.5"},
                      FloatCase{1e13, true, settings, "1e+13"}, FloatCase{1e12, true, settings, "1000000000000.0"},
                      FloatCase{0.000001, true, settings, "0.000001"}, FloatCase{1e-7, true, settings, "1e-7"},
                      FloatCase{0.67, true, settings, "0.67"}),
    kv_test::row_name_by(&FloatCase::value));

struct EscapeCase {
    std::string_view text;
    std::string_view written;
};

class JsonEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscapes, WritesTheExactEscapeSet) {
    std::string out;
    append_escaped(out, GetParam().text);
    EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Strings, JsonEscapes,
                         ::testing::Values(EscapeCase{"a\"b\\c", R"("a\"b\\c")"},
                                           EscapeCase{"\t\n\b\f\r", R"("\t\n\b\f\r")"},
                                           EscapeCase{std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
                                           EscapeCase{"/\x7f\xC3\xA9", "\"/\x7f\xC3\xA9\""}),
                         kv_test::RowName{});

TEST(JsonPrettyLayout, IndentsTwoSpacesWithEmptyContainersInline) {
    // The caller gives keys, values and brackets in order; commas, line breaks and indents are the
    // writer's work. An array closed straight after it was opened must come out as [] with no line
    // break inside.
    Writer w(pretty_layout);
    w.begin_object();
    w.key("list");
    w.begin_array();
    w.end_array();
    w.key("inner");
    w.begin_object();
    w.key("on");
    w.boolean(true);
    w.end_object();
    w.key("map");
    w.begin_object();
    w.end_object();
    w.key("pairs");
    w.begin_array();
    w.begin_array();
    w.string("a");
    w.string("b");
    w.end_array();
    w.end_array();
    w.end_object();
    EXPECT_EQ(w.text(),
              "{\n  \"list\": [],\n  \"inner\": {\n    \"on\": true\n  },\n  \"map\": {},\n"
              "  \"pairs\": [\n    [\n      \"a\",\n      \"b\"\n    ]\n  ]\n}");
    EXPECT_EQ(write_pretty(Value(Object{})), "{}");
}

// A tree's text in both layouts, held byte for byte: the tree writer keeps its
// own separators and indents apart from the streaming calls', so each shape
// (nesting, empty containers at every depth, escapes in keys and values,
// every kind of number) is written out here in full.
struct TreeTextCase {
    std::string_view name;
    // Rows hold finished trees, not text, so they can also contain what no JSON text can express,
    // such as NaN.
    Value tree;
    std::string_view compact;
    std::string_view pretty;
};

class JsonTreeText : public ::testing::TestWithParam<TreeTextCase> {};

TEST_P(JsonTreeText, IsWrittenByteForByte) {
    EXPECT_EQ(to_text(GetParam().tree), GetParam().compact);
    EXPECT_EQ(to_text(GetParam().tree, pretty_value_layout), GetParam().pretty);
}

// Used while the tables are being built, outside any test body, so its text must be valid JSON:
// there is no check here that could report a bad one as a failed row.
Value parsed_tree(std::string_view text) { return parse_text(text).value(); }

INSTANTIATE_TEST_SUITE_P(
    Documents, JsonTreeText,
    ::testing::Values(
        TreeTextCase{"Nesting", parsed_tree(R"({"a":[1,[2,{}],{"b":[]}],"c":{"d":{"e":null}}})"),
                     R"({"a":[1,[2,{}],{"b":[]}],"c":{"d":{"e":null}}})",
                     "{\n  \"a\": [\n    1,\n    [\n      2,\n      {}\n    ],\n    {\n      \"b\": []\n    }\n  ],\n"
                     "  \"c\": {\n    \"d\": {\n      \"e\": null\n    }\n  }\n}"},
        TreeTextCase{"EmptyContainers", parsed_tree(R"([[],{},[[]],[{}],{"x":{}}])"), R"([[],{},[[]],[{}],{"x":{}}])",
                     "[\n  [],\n  {},\n  [\n    []\n  ],\n  [\n    {}\n  ],\n  {\n    \"x\": {}\n  }\n]"},
        TreeTextCase{"EmptyArray", Value(Array{}), "[]", "[]"}, TreeTextCase{"EmptyObject", Value(Object{}), "{}", "{}"},
        TreeTextCase{"Scalar", Value("top"), R"("top")", R"("top")"},
        // Escapes in keys and values, before, inside and after an
        // eight-byte run without any, and bytes that stay as they are.
        TreeTextCase{
            "Escapes",
            parsed_tree(
                R"({"k\"\\":"\u0000\u001f\b\t\n\f\r","plain eight\"then\\":"abcdefgh\u0001ijklmnop\"","é":"/\u007fé"})"),
            "{\"k\\\"\\\\\":\"\\u0000\\u001f\\b\\t\\n\\f\\r\",\"plain eight\\\"then\\\\\":"
            "\"abcdefgh\\u0001ijklmnop\\\"\",\"é\":\"/\x7f\xC3\xA9\"}",
            "{\n  \"k\\\"\\\\\": \"\\u0000\\u001f\\b\\t\\n\\f\\r\",\n  \"plain eight\\\"then\\\\\": "
            "\"abcdefgh\\u0001ijklmnop\\\"\",\n  \"é\": \"/\x7f\xC3\xA9\"\n}"},
        TreeTextCase{"Numbers",
                     parsed_tree(R"([0,18446744073709551615,-1,-9223372036854775808,0.5,60.0,-2.5e-7,1e16,123456.789])"),
                     R"([0,18446744073709551615,-1,-9223372036854775808,0.5,60.0,-2.5e-7,1e16,123456.789])",
                     "[\n  0,\n  18446744073709551615,\n  -1,\n  -9223372036854775808,\n  0.5,\n  60.0,\n  -2.5e-7,\n"
                     "  1e16,\n  123456.789\n]"},
        TreeTextCase{"NotFinite",
                     Value(Array{Value(std::numeric_limits<double>::quiet_NaN()),
                                 Value(Object{{"inf", Value(std::numeric_limits<double>::infinity())}})}),
                     R"([null,{"inf":null}])", "[\n  null,\n  {\n    \"inf\": null\n  }\n]"}),
    kv_test::row_name_by(&TreeTextCase::name));

// A tree written inside a document the streaming calls began is indented
// from where it stands, and the members after it follow on.
TEST(JsonTreeInDocument, TakesItsIndentFromWhereItStands) {
    Writer w(pretty_value_layout);
    w.begin_object();
    w.key("rows");
    w.begin_array();
    // The tree stands two levels deep, so its brace gets four spaces and its members six. Its keys
    // come out as a, then b, whatever the order in the text.
    w.value(parsed_tree(R"({"b":[1],"a":{}})"));
    w.end_array();
    w.key("z");
    // After a tree, the streaming calls must still know that the object has a member, or the comma
    // before z would be missing.
    w.value(Value(Array{}));
    w.end_object();
    EXPECT_EQ(w.text(),
              "{\n  \"rows\": [\n    {\n      \"a\": {},\n      \"b\": [\n        1\n      ]\n    }\n  ],\n"
              "  \"z\": []\n}");
}

TEST(JsonWrittenForms, RecordsKeepDeclarationOrderAndTreesSortKeys) {
    // The fields are declared as graphics, owner, zeta, alpha, which is not alphabetical, so the
    // two orders can be told apart.
    const Outer outer{Graphics{true, 0.67F, Memory::light}, std::nullopt, "z", 7};
    EXPECT_EQ(write_compact(outer),
              R"({"graphics":{"series_s":true,"render_scale":0.67,"memory":"Light"},"owner":null,"zeta":"z","alpha":7})");
    // The value form widens the f32 and orders keys by bytes at every depth.
    EXPECT_EQ(
        to_text(to_value(outer)),
        R"({"alpha":7,"graphics":{"memory":"Light","render_scale":0.6700000166893005,"series_s":true},"owner":null,"zeta":"z"})");
    // 0.75 is exact in binary, so unlike 0.67 it gains no digits when widened.
    EXPECT_EQ(to_text(to_value(Graphics{false, 0.75F, Memory::normal})),
              R"({"memory":"Normal","render_scale":0.75,"series_s":false})");
    // Upper case sorts before lower case, as B is 0x42 and a is 0x61, and a key sorts before any
    // longer key it begins.
    EXPECT_EQ(to_text(parse_text(R"({"b":1,"B":2,"a":{"y":1,"x":2},"ab":3})").value()),
              R"({"B":2,"a":{"x":2,"y":1},"ab":3,"b":1})");
}

TEST(JsonWrittenForms, LeavesOutOnlyWhatTheDescriptorSays) {
    // Two fields are none here, but they are treated differently: switches is written as null and
    // repo_script is left out, as is the empty projects list.
    EXPECT_EQ(write_compact(Preset{"p", std::nullopt, {}, std::nullopt}), R"({"name":"p","switches":null})");
    EXPECT_EQ(write_compact(Preset{"p", "S=1", {"a/b"}, "run.ps1"}),
              R"({"name":"p","switches":"S=1","projects":["a/b"],"repo_script":"run.ps1"})");
    EXPECT_EQ(to_text(to_value(Preset{"p", std::nullopt, {}, std::nullopt})), R"({"name":"p","switches":null})");
}

TEST(JsonNonFiniteFloats, AreNullInAnswersAndRefusedInStoredDocuments) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Stats stats{nan, nan, std::numeric_limits<float>::infinity()};
    // Answers and the view write null, as their readers expect.
    const std::string answer = write_compact(stats);
    EXPECT_EQ(answer, R"({"mean":null,"latest":null,"scale":null})");
    // The null that stands for NaN cannot be read back into mean, which needs a number. It ends at
    // byte 12, hence the column.
    EXPECT_EQ(read_text<Stats>(answer).error().text(), "invalid type: null, expected f64 at line 1 column 12");
    EXPECT_TRUE(to_value(stats).find("mean")->is_null());

    // A document read back later is never written unreadable.
    EXPECT_EQ(store_compact(stats).error().message, "The number of `mean` is not finite, so it cannot be written.");
    // Here mean is finite and latest is none, so scale alone causes the refusal: the check covers
    // f32 fields and the pretty form as well.
    EXPECT_FALSE(store_pretty(Stats{1.0, std::nullopt, std::numeric_limits<float>::quiet_NaN()}).has_value());
    EXPECT_EQ(store_value(stats).error().message, "The number of `mean` is not finite, so it cannot be written.");

    // An optional float has a written form for that: null reads back as none.
    const Stats fine{2.0, nan, 0.5F};
    const auto stored = store_pretty(fine);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, "{\n  \"mean\": 2.0,\n  \"latest\": null,\n  \"scale\": 0.5\n}");
    // The NaN put into latest comes back as no value at all; that is the one thing this round trip
    // changes.
    EXPECT_FALSE(read_text<Stats>(*stored).value().latest.has_value());
}

std::string fixture(const char* name) {
    // Binary mode keeps line ends untouched on platforms that would translate them, which a
    // comparison by bytes needs. A file that cannot be opened gives an empty string, and the
    // callers check for that.
    std::ifstream in(std::string(KV_FIXTURES_DIR) + "/json/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(JsonRoundTrip, PrettyAndCompactDocumentsComeBackByteForByte) {
    const std::string pretty = fixture("outer_pretty.json");
    ASSERT_FALSE(pretty.empty());
    // Passing through the records and back gives the same bytes only if the fixture is already in
    // the writer's own layout, with members in declaration order. A line end added after the last
    // bracket would break the comparison.
    const auto read = read_bytes<std::vector<Outer>>(pretty);
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_EQ(write_pretty(*read), pretty);

    const std::string compact = fixture("outer_compact.json");
    ASSERT_FALSE(compact.empty());
    EXPECT_EQ(write_compact(read_bytes<std::vector<Outer>>(compact).value()), compact);

    const std::string tree = fixture("tree.json");
    // This fixture goes through a tree instead of records, so its keys must stand in byte order at
    // each depth.
    EXPECT_EQ(to_text(parse_bytes(tree).value(), pretty_value_layout), tree);
}

}  // namespace
}  // namespace kelvoranth::json::testing_records
