// The strict syntax of the text and bytes forms: exact messages and places.
#include <gtest/gtest.h>

#include "json/sample_records.h"

namespace kelvoranth::json::testing_records {
namespace {

// The name becomes part of the test's own name, so it must be unique in its table and made of
// letters, digits and underscores; gtest refuses anything else.
struct SyntaxCase {
    std::string_view name;
    std::string_view text;
    std::string_view expected;  // compact text of what was read, or the error text
};

// Read as a record whose one field takes any JSON value, so each row shows
// the syntax rule where a record reader meets it.
class JsonRecordSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(JsonRecordSyntax, ReadsOrFailsAtThePlace) {
    EXPECT_EQ(outcome(read_text<One<Value>>(GetParam().text)), GetParam().expected);
}

// Columns count bytes from 1 and start again after a line feed. A wrong byte is placed at itself:
// in {"v":01} the 0 is byte 6 and the refused 1 is byte 7. Input that ends too early is placed at
// its last byte, so {"v":1 gives column 6 and the empty text column 0. A value of the wrong type
// or length is placed at its own end, so null gives column 4. A number too large for a double is
// an error, while one too small becomes 0.0.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonRecordSyntax,
    ::testing::Values(
        SyntaxCase{"empty", "", "EOF while parsing a value at line 1 column 0"},
        SyntaxCase{"only_whitespace", " \n\t\r", "EOF while parsing a value at line 2 column 2"},
        SyntaxCase{"letter", "x", "expected value at line 1 column 1"},
        SyntaxCase{"byte_order_mark", "\xEF\xBB\xBF{\"v\":1}", "expected value at line 1 column 1"},
        SyntaxCase{"other_kind", "[]", "invalid length 0, expected struct One with 1 element at line 1 column 2"},
        SyntaxCase{"string_at_top", "\"v\"", "invalid type: string \"v\", expected struct One at line 1 column 3"},
        SyntaxCase{"null_at_top", "null", "invalid type: null, expected struct One at line 1 column 4"},
        SyntaxCase{"surrounding_whitespace", " \r\n\t{\"v\":1} \n\r\t", R"({"v":1})"},
        SyntaxCase{"form_feed_after", "{\"v\":1}\f", "trailing characters at line 1 column 8"},
        SyntaxCase{"second_value", "{\"v\":1}{}", "trailing characters at line 1 column 8"},
        SyntaxCase{"stray_brace", "{\"v\":1}}", "trailing characters at line 1 column 8"},
        SyntaxCase{"place_on_later_line", "{\n  \"v\": x\n}", "expected value at line 2 column 8"},
        SyntaxCase{"comment", "{\"v\":1 /* c */}", "expected `,` or `}` at line 1 column 8"},
        SyntaxCase{"trailing_comma_object", "{\"v\":1,}", "trailing comma at line 1 column 8"},
        SyntaxCase{"trailing_comma_list", "{\"v\":[1,]}", "trailing comma at line 1 column 9"},
        SyntaxCase{"missing_comma_list", "{\"v\":[1 2]}", "expected `,` or `]` at line 1 column 9"},
        SyntaxCase{"key_not_string", "{v:1}", "key must be a string at line 1 column 2"},
        SyntaxCase{"single_quotes", "{'v':1}", "key must be a string at line 1 column 2"},
        SyntaxCase{"missing_colon", "{\"v\" 1}", "expected `:` at line 1 column 6"},
        SyntaxCase{"open_object", "{\"v\":1", "EOF while parsing an object at line 1 column 6"},
        SyntaxCase{"open_list", "{\"v\":[1", "EOF while parsing a list at line 1 column 7"},
        SyntaxCase{"open_value", "{\"v\":", "EOF while parsing a value at line 1 column 5"},
        SyntaxCase{"open_string", "{\"v\":\"ab", "EOF while parsing a string at line 1 column 8"},
        SyntaxCase{"nan", "{\"v\":NaN}", "expected value at line 1 column 6"},
        SyntaxCase{"infinity", "{\"v\":-Infinity}", "invalid number at line 1 column 7"},
        SyntaxCase{"leading_zero", "{\"v\":01}", "invalid number at line 1 column 7"},
        SyntaxCase{"leading_plus", "{\"v\":+1}", "expected value at line 1 column 6"},
        SyntaxCase{"bare_point", "{\"v\":1.}", "invalid number at line 1 column 8"},
        SyntaxCase{"bare_exponent", "{\"v\":1e}", "invalid number at line 1 column 8"},
        SyntaxCase{"huge_float", "{\"v\":1e400}", "number out of range at line 1 column 10"},
        SyntaxCase{"tiny_float_is_zero", "{\"v\":1e-400}", R"({"v":0.0})"},
        SyntaxCase{"misspelt_true", "{\"v\":tru}", "expected ident at line 1 column 9"},
        SyntaxCase{"misspelt_null", "{\"v\":nil}", "expected ident at line 1 column 7"},
        SyntaxCase{"bad_escape", R"({"v":"\x"})", "invalid escape at line 1 column 8"},
        SyntaxCase{"short_hex", R"({"v":"\u12"})", "invalid escape at line 1 column 11"},
        SyntaxCase{"lead_surrogate_alone", R"({"v":"\ud800"})", "unexpected end of hex escape at line 1 column 13"},
        SyntaxCase{"lead_surrogate_then_letter", R"({"v":"\ud800\u0041"})",
                   "lone leading surrogate in hex escape at line 1 column 18"},
        SyntaxCase{"trail_surrogate_alone", R"({"v":"\udc00"})", "invalid unicode code point at line 1 column 12"},
        SyntaxCase{"raw_tab_in_string", "{\"v\":\"a\tb\"}",
                   "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
        SyntaxCase{"escapes_decoded", R"({"v":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"})",
                   "{\"v\":\"\\\"\\\\/\\b\\f\\n\\r\\t\xC3\xA9\xF0\x9F\x98\x80\"}"},
        SyntaxCase{"duplicate_keys_in_tree_keep_last", R"({"v":{"a":1,"a":2}})", R"({"v":{"a":2}})"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(JsonNestingAllowance, AllowsExactly127OpenContainers) {
    // Gives depth opening brackets and as many closing ones, so nested(2) is [[]]. The column of
    // an opening bracket is then also its level: the first one refused, the 128th, stands at
    // column 128.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse_text(nested(127)).has_value());
    EXPECT_EQ(parse_text(nested(128)).error().text(), "recursion limit exceeded at line 1 column 128");

    // The record's own object counts: 1 + 126 is the most a field may open.
    const auto in_field = [&](std::size_t depth) { return "{\"v\":" + nested(depth) + "}"; };
    // The prefix {"v": is five bytes long and its brace takes one of the 127 places. Of 127
    // brackets in the field, the last is therefore container 128, at column 5 + 127 = 132.
    EXPECT_TRUE(read_text<One<Value>>(in_field(126)).has_value());
    EXPECT_EQ(read_text<One<Value>>(in_field(127)).error().text(), "recursion limit exceeded at line 1 column 132");
}

TEST(JsonNestingAllowance, SkippedValuesAreNotCountedUnlessTheDocumentSaysSo) {
    // The unlisted member's 200 levels are well above the allowance, so the first read succeeds
    // just because skipped values are left out of the count.
    const std::string deep = "{\"v\":1,\"extra\":" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_EQ(outcome(read_text<One<int>>(deep)), R"({"v":1})");
    // Now the outer object and the skipped brackets share the 127 places. The value starts after
    // 15 bytes, and its 127th bracket is container 128, at column 15 + 127 = 142.
    const auto counted = read_text<One<int>>(deep, ReadOptions{.skipped_values_use_allowance = true});
    EXPECT_EQ(counted.error().text(), "recursion limit exceeded at line 1 column 142");
}

TEST(JsonDeepInput, MillionLevelSkipAndTreeDoNotExhaustTheStack) {
    constexpr std::size_t depth = 1'000'000;
    // Not const, because one byte is changed below. The first closing bracket is at index 15 +
    // depth, and the byte after it closes the second innermost array. A } put there leaves the
    // innermost pair whole and breaks the array around it.
    std::string deep = "{\"v\":1,\"extra\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    EXPECT_TRUE(read_text<One<int>>(deep).has_value());
    // A syntax error at the very bottom is still found and placed.
    deep[15 + depth + 1] = '}';
    EXPECT_EQ(read_text<One<int>>(deep).error().message, "expected `,` or `]`");

    // Built by hand, since parse_text refuses more than 127 levels. It starts as null, and each
    // round moves it into one more array; a deep copy instead would make the work grow with the
    // square of the depth.
    Value tree;
    for (std::size_t i = 0; i < depth; ++i) {
        Array wrapper;
        wrapper.push_back(std::move(tree));
        tree = Value(std::move(wrapper));
    }
    EXPECT_EQ(to_text(tree).size(), 2 * depth + 4);  // the innermost null
    tree = Value();                                  // destroys a million levels
}

// An ill-formed sequence is placed at its first byte: in the first document the letter a is byte
// 10, so the FF after it is column 11. The loop's last row, a lone C3, announces a two-byte
// character but meets the closing quotation mark.
TEST(JsonBytesForm, ChecksUtf8OnlyInTakenStrings) {
    const std::string_view taken = "{\"name\":\"a\xFF\"}";
    EXPECT_EQ(read_bytes<Person>(taken).error().text(), "invalid unicode code point at line 1 column 11");
    EXPECT_TRUE(read_text<Person>(taken).has_value()) << "the text form trusts its caller";

    // The same FF passes here because it lies in the value of x, a member Person does not list, so
    // the reader skips over it.
    EXPECT_TRUE(read_bytes<Person>("{\"name\":\"a\",\"x\":[\"\xFF\"]}").has_value());
    // Keys are taken too, also those that turn out to be unlisted.
    EXPECT_EQ(read_bytes<Person>("{\"name\":\"a\",\"\xC0\x80\":1}").error().text(),
              "invalid unicode code point at line 1 column 14");
    // Overlong forms, surrogates and code points above U+10FFFF are refused.
    for (const std::string_view bad : {"\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"})
        EXPECT_FALSE(read_bytes<One<std::string>>("{\"v\":\"" + std::string(bad) + "\"}").has_value()) << bad;
    EXPECT_EQ(outcome(read_bytes<One<std::string>>("{\"v\":\"\xC3\xA9\xF0\x9F\x98\x80\"}")),
              "{\"v\":\"\xC3\xA9\xF0\x9F\x98\x80\"}");
}

// A string is scanned eight bytes at a time: each byte that ends a plain run
// (a quotation mark, a backslash, a control character, or in the bytes form
// an ill-formed sequence) is met wherever it falls in a word, and placed.
TEST(JsonStringScan, MeetsEachSpecialByteAtEveryPlaceInAWord) {
    // Twenty places span two whole words and part of a third, so the special byte meets each
    // offset in a word, however the string is aligned.
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a');
        // Keeps the plain bytes at 19 in total while the middle part moves. The subtraction cannot
        // wrap, as at stays below 20.
        const std::string after(19 - at, 'b');
        const auto document = [&](std::string_view middle) {
            return "{\"v\":\"" + before + std::string(middle) + after + "\"}";
        };
        // Six bytes come before the string's text, so the byte after at plain ones is column 7 +
        // at: 7 in the first round, 26 in the last. The cut-off string at the end of the loop has
        // no wrong byte to point to and is placed at its last byte, hence 6 + at there.
        const std::string column = std::to_string(7 + at);
        EXPECT_EQ(outcome(read_text<One<std::string>>(document("\t"))),
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " + column);
        EXPECT_EQ(outcome(read_bytes<One<std::string>>(document("\xFF"))),
                  "invalid unicode code point at line 1 column " + column);
        EXPECT_EQ(outcome(read_text<One<std::string>>(document("\\\"\\n"))),
                  "{\"v\":\"" + before + "\\\"\\n" + after + "\"}");
        // Neither DEL nor a well-formed sequence ends a run.
        EXPECT_EQ(outcome(read_bytes<One<std::string>>(document("\x7F\xE2\x82\xAC"))),
                  "{\"v\":\"" + before + "\x7F\xE2\x82\xAC" + after + "\"}");
        // A string cut off inside a word is still open.
        EXPECT_EQ(outcome(read_text<One<std::string>>("{\"v\":\"" + before)),
                  "EOF while parsing a string at line 1 column " + std::to_string(6 + at));
    }
}

// Integers are kept exactly from -2^63 to 2^64 - 1, and one beyond that becomes floating instead
// of failing. A point or an exponent also makes a number floating, even when its value is whole,
// as with 1.0 and 1e3.
TEST(JsonParseTree, KeepsNumberKindsApart) {
    const auto tree = parse_text(
        R"({"u":18446744073709551615,"n":-9223372036854775808,"f":1.0,"e":1e3,"big":18446744073709551616,"z":-0})");
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->find("u")->kind(), Value::Kind::unsigned_integer);
    EXPECT_EQ(tree->find("n")->kind(), Value::Kind::negative_integer);
    EXPECT_EQ(tree->find("f")->kind(), Value::Kind::floating);
    EXPECT_EQ(tree->find("e")->kind(), Value::Kind::floating);
    EXPECT_EQ(tree->find("big")->kind(), Value::Kind::floating);
    // Without a point, minus zero is the integer 0, so its sign is gone when the tree is written.
    EXPECT_EQ(tree->find("z")->kind(), Value::Kind::unsigned_integer);
    EXPECT_EQ(
        to_text(*tree),
        R"({"big":1.8446744073709552e19,"e":1000.0,"f":1.0,"n":-9223372036854775808,"u":18446744073709551615,"z":0})");
}

}  // namespace
}  // namespace kelvoranth::json::testing_records
