// Skipping values under unknown keys, and the nesting budget: what takes a
// level, where the budget runs out, and that every level comes back.
#include <gtest/gtest.h>

#include <string>

#include "ron/ron.h"
#include "ron_cases.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

using Kind = RonErrorKind;

Status skip_whole(std::string_view text) {
    return read_text(text, [](Reader& reader) { return skip_value(reader); });
}

class SkipsWellFormed : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SkipsWellFormed, Values) {
    const Status got = skip_whole(GetParam());
    EXPECT_TRUE(got.has_value()) << got.error().text();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SkipsWellFormed,
    ::testing::Values("true", "42", "-7", "+0x1F", "0b1_0", "1_000", "1.5e-3", ".5", "-inf", "NaN", "'a'", R"('\'')",
                      R"('\u{e9}')", "'é'", R"("s\n")", R"(r#"raw "s""#)", "None", "Some(1)", "Some ( [1] , )", "()",
                      "[]", "[1, [2, [3]],]", "{}", R"({"k": [1], 2: (a: 1), 'c': None,})", R"((1, "two", [3]))",
                      "(a: 1, b: (c: [d]),)", "Point(x: 1, y: 2)", "Wrapper(5)", "Unit", "Variant(a: Some(None))",
                      "Named (1)", "r#raw-name", "(r#a.b: 1)", "99999999999999999999999", "0xFFFFFFFFFFFFFFFFFFFF",
                      "[/* c */ 1 // c\n, 2]"),
    kv_test::RowName{});

struct BadValue {
    std::string_view text;
    Kind kind;
};

void PrintTo(const BadValue& row, std::ostream* out) { *out << "text `" << row.text << '`'; }

class SkipRefusesMalformed : public ::testing::TestWithParam<BadValue> {};

TEST_P(SkipRefusesMalformed, Values) {
    const Status got = skip_whole(GetParam().text);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(kind_name(got.error().kind), kind_name(GetParam().kind)) << got.error().text();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SkipRefusesMalformed,
    ::testing::Values(BadValue{"", Kind::end_of_text}, BadValue{"[1 2]", Kind::expected_comma},
                      BadValue{"[1,,2]", Kind::expected_value}, BadValue{"(a: 1, 2)", Kind::expected_name},
                      BadValue{"(1, a: 2)", Kind::expected_comma}, BadValue{"(a: 1, b 2)", Kind::expected_colon},
                      BadValue{R"({"k" 1})", Kind::expected_colon}, BadValue{"'ab'", Kind::expected_char},
                      BadValue{"''", Kind::expected_char}, BadValue{R"("\q")", Kind::invalid_escape},
                      BadValue{"1_000.5", Kind::float_underscore}, BadValue{"1.2.3", Kind::expected_float},
                      BadValue{"-_1", Kind::expected_integer}, BadValue{"0x", Kind::expected_integer},
                      BadValue{"0b12", Kind::invalid_digit}, BadValue{"@", Kind::expected_value},
                      BadValue{"Foo(", Kind::end_of_text}, BadValue{"a-b", Kind::raw_name_needed},
                      BadValue{"(a: )", Kind::expected_value}, BadValue{"[1] ]", Kind::trailing_characters},
                      BadValue{"\"\xff\"", Kind::invalid_utf8}, BadValue{"/* open", Kind::unclosed_comment}),
    kv_test::RowName{});

// A record "(x: V)" whose only key is unknown, so V is skipped.
Status skip_under_unknown_key(const std::string& value) {
    return read_text("(x: " + value + ")", [](Reader& reader) -> Status {
        auto fields = read_struct(reader, options_fields, 0, [](std::uint8_t, bool&) -> Status { return {}; });
        if (!fields) return std::unexpected(fields.error());
        EXPECT_EQ(reader.budget(), Reader::nesting_budget) << "every level taken is given back";
        return {};
    });
}

std::string wrapped(std::string_view open, std::string_view inner, std::string_view close, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += open;
    out += inner;
    for (int i = 0; i < times; ++i) out += close;
    return out;
}

struct DepthCase {
    std::string_view construct;
    std::string_view open, inner, close;
    int deepest;  // the deepest nesting that still reads; one more fails
};

void PrintTo(const DepthCase& row, std::ostream* out) { *out << row.construct; }

class NestingBudget : public ::testing::TestWithParam<DepthCase> {};

TEST_P(NestingBudget, RunsOutOneLevelPastTheDeepestReadableNesting) {
    const DepthCase& row = GetParam();
    const Status deepest = skip_under_unknown_key(wrapped(row.open, row.inner, row.close, row.deepest));
    EXPECT_TRUE(deepest.has_value()) << deepest.error().text();
    const Status deeper = skip_under_unknown_key(wrapped(row.open, row.inner, row.close, row.deepest + 1));
    ASSERT_FALSE(deeper.has_value());
    EXPECT_EQ(deeper.error().kind, Kind::nesting_limit) << deeper.error().text();
}

// The record body and the value after "x:" take two levels. A list takes
// one for its body and one per element; a map one for its body and one
// for each value (its key's level is back before the value); a struct one
// for its body and one per field value; a tuple only its body; a key needs
// a free level even though it gives it back at once.
INSTANTIATE_TEST_SUITE_P(
    Constructs, NestingBudget,
    ::testing::Values(DepthCase{"lists", "[", "", "]", 63}, DepthCase{"maps", R"({"k": )", "1", "}", 63},
                      DepthCase{"structs", "A(a: ", "1", ")", 63}, DepthCase{"options", "Some(", "1", ")", 126},
                      DepthCase{"tuples", "(", "1", ")", 126}, DepthCase{"keys", "(", "a: 1", ")", 125}),
    kv_test::row_name_by(&DepthCase::construct));

TEST(NestingBudget, LevelsComeBackAfterEverySibling) {
    // Two deep values side by side both read: the first gave its levels back.
    const std::string deep = wrapped("[", "", "]", 63);
    const Status twice = read_text("(x: " + deep + ", y: " + deep + ")", [](Reader& reader) -> Status {
        auto fields = read_struct(reader, options_fields, 0, [](std::uint8_t, bool&) -> Status { return {}; });
        if (!fields) return std::unexpected(fields.error());
        return {};
    });
    EXPECT_TRUE(twice.has_value()) << twice.error().text();

    // Far more siblings than levels: a level kept per element would run out.
    std::string many = "[";
    for (int i = 0; i < 400; ++i) many += "Some([(\"a\", \"b\")]), ";
    many += "]";
    auto lists = read_text(many, [](Reader& reader) {
        return read_list(reader, [&] { return read_optional(reader, [&] { return read_string_pairs(reader); }); });
    });
    ASSERT_TRUE(lists.has_value()) << lists.error().text();
    EXPECT_EQ(lists->size(), 400u);
    EXPECT_TRUE(skip_whole(many).has_value());
}

TEST(NestingBudget, ErrorStandsWhereTheLevelWasWanted) {
    const Status got = skip_under_unknown_key(wrapped("[", "", "]", 64));
    ASSERT_FALSE(got.has_value());
    // "(x: " and 64 brackets: the body of the 64th list has no level left.
    EXPECT_EQ(got.error().line, 1u);
    EXPECT_EQ(got.error().column, 4u + 64u + 1u);
}

}  // namespace
}  // namespace kelvoranth::ron
