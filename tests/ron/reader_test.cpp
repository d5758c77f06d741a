// The reader state: white space and comments, the extension header, names
// and the place errors report.
#include <gtest/gtest.h>

#include "ron/ron.h"
#include "ron_cases.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

using test::Case;
using test::fails;
using test::reads;
using Kind = RonErrorKind;

// A whole text holding one value; the value is any well-formed RON.
Status read_any(std::string_view text) {
    // skip_value checks the form of a value without keeping it, so tests built on this see only
    // whether a text is accepted and where it fails. Anything left after the value is refused by
    // read_text.
    return read_text(text, [](Reader& reader) { return skip_value(reader); });
}

// The bool in these rows is never compared. Whether a row carries a failure decides what is
// expected.
class Comments : public ::testing::TestWithParam<Case<bool>> {};

TEST_P(Comments, AreSkippedWhereWhiteSpaceMayStand) {
    const auto& row = GetParam();
    const Status got = read_any(row.text);
    if (row.failure) {
        ASSERT_FALSE(got.has_value());
        test::expect_failure(got.error(), *row.failure);
    } else {
        EXPECT_TRUE(got.has_value()) << got.error().text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Comments,
    ::testing::Values(reads("/* outer /* inner */ still outer */ 1", true), reads("// line\n1 // last", true),
                      reads("\t\r\n/**/[1, /* in a list */ 2]", true), reads("[1 // to the end of the line\n]", true),
                      reads("/* a */ /* b */ 1 /* c */", true), reads("/*/ still open */ 1", true),
                      fails<bool>("/* outer /* inner */ 1", Kind::unclosed_comment, 1, 1),
                      fails<bool>("1\n  /* never closed", Kind::unclosed_comment, 2, 3),
                      fails<bool>("1 / 2", Kind::trailing_characters, 1, 3),
                      fails<bool>("// only a comment", Kind::end_of_text)),
    kv_test::RowName{});

// Only implicit_some is looked at afterwards. Rows that enable other extensions check that their
// names are accepted, not that they have an effect.
struct HeaderCase {
    std::string_view text;
    bool implicit_some = false;
    std::optional<test::Failure> failure = {};
};

// The backquotes make an empty text or leading blanks visible in a failure message.
void PrintTo(const HeaderCase& row, std::ostream* out) { *out << "text `" << row.text << '`'; }

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, EnablesNamedExtensionsOrFails) {
    const auto& row = GetParam();
    Reader reader(row.text);
    // Calls read_header on a bare Reader, so a failure can come only from the header and not from
    // a value after it.
    const Status got = reader.read_header();
    if (row.failure) {
        ASSERT_FALSE(got.has_value());
        test::expect_failure(got.error(), *row.failure);
        return;
    }
    ASSERT_TRUE(got.has_value()) << got.error().text();
    EXPECT_EQ(reader.enables(Extension::implicit_some), row.implicit_some);
    // Success alone would not show that the reader got past the closing bracket. A row with two
    // attributes would also pass the checks above if reading stopped early, as long as the right
    // one had been seen.
    EXPECT_TRUE(reader.expect_end().has_value()) << "the header is read whole";
}

// A text with no header is valid and enables nothing. In "#![enable(" the parenthesis is column
// 10, so the first name starts at 11; implicit_some fills 11 to 23, which puts a missing ")" at 24
// and the name missing after a comma at 25. A wrong keyword is reported where the word starts, at
// 4.
INSTANTIATE_TEST_SUITE_P(
    Attributes, Header,
    ::testing::Values(
        HeaderCase{"", false}, HeaderCase{"#![enable(implicit_some)]", true},
        HeaderCase{" /* c */ # ! [ enable ( /* c */ implicit_some ) ] // c", true},
        HeaderCase{"#![enable(unwrap_newtypes, implicit_some, unwrap_variant_newtypes)]", true},
        HeaderCase{"#![enable(unwrap_newtypes)]\n#![enable(implicit_some)]", true},
        HeaderCase{"#![enable(unwrap_newtypes)]", false}, HeaderCase{"#![enable(r#implicit_some)]", true},
        HeaderCase{"#![enable(implicit_som)]", false, test::Failure{Kind::unknown_extension, 1, 11}},
        HeaderCase{"#![enable()]", false, test::Failure{Kind::expected_name, 1, 11}},
        // The names are "separated by commas": no comma after the last.
        HeaderCase{"#![enable(implicit_some,)]", false, test::Failure{Kind::expected_name, 1, 25}},
        HeaderCase{"#![enable(implicit_some unwrap_newtypes)]", false, test::Failure{Kind::malformed_header, 1, 25}},
        HeaderCase{"#![enable(implicit_some]", false, test::Failure{Kind::malformed_header, 1, 24}},
        HeaderCase{"#[enable(implicit_some)]", false, test::Failure{Kind::malformed_header, 1, 2}},
        HeaderCase{"#![enabled(implicit_some)]", false, test::Failure{Kind::malformed_header, 1, 4}},
        HeaderCase{"#![enable(implicit_some)", false, test::Failure{Kind::malformed_header, 1, 25}}),
    kv_test::RowName{});

TEST(Header, CountsOnlyAtTheStartOfItsOwnText) {
    // After a value an attribute is just more text.
    const Status late = read_any("1 #![enable(implicit_some)]");
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().kind, Kind::trailing_characters);

    // The outer text enables implicit_some; the text held in its string does not inherit it.
    const std::string_view outer = R"ron(#![enable(implicit_some)] {"app": "(x: \"bare\")"})ron";
    // Reading the map gives the string with its escapes resolved, so the inner text is (x:
    // "bare"), ready for a reader of its own.
    auto map = read_text(outer, [](Reader& reader) { return read_string_map(reader); });
    ASSERT_TRUE(map.has_value()) << map.error().text();
    // Walks the struct by hand up to its only value. identifier stops behind x, so
    // ron_next_opt_string takes the colon too. The value is expected to fail, so the closing
    // parenthesis is never read.
    auto inner = read_text(map->at("app"), [](Reader& reader) -> Result<std::optional<std::string>> {
        if (auto open = reader.expect('(', Kind::expected_named_struct); !open) return std::unexpected(open.error());
        if (auto key = reader.identifier(); !key) return std::unexpected(key.error());
        bool comma = true;
        return ron_next_opt_string(reader, comma);
    });
    ASSERT_FALSE(inner.has_value());
    // With implicit_some in force the bare string would count as Some. The refusal shows that the
    // setting stayed with the outer reader.
    EXPECT_EQ(inner.error().kind, Kind::expected_optional);
}

// column_after counts from 1 and is looked at only for names that are read. found is compared for
// every failing row, so leaving it empty claims that the error carries no text.
struct NameCase {
    std::string_view text;
    std::string_view name;  // read name, when no failure
    std::size_t column_after = 0;
    std::optional<test::Failure> failure = {};
    std::string_view found = {};  // the run a raw-name error carries
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << "text `" << row.text << '`'; }

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, ReadPlainOrRawFormsAndStopBehindTheName) {
    const auto& row = GetParam();
    Reader reader(row.text);
    auto got = reader.identifier();
    if (row.failure) {
        // The message is built only when the assertion fails, which is just when got holds a name,
        // so reading *got here is valid.
        ASSERT_FALSE(got.has_value()) << "read `" << *got << '`';
        test::expect_failure(got.error(), *row.failure);
        EXPECT_EQ(got.error().found, row.found);
        return;
    }
    ASSERT_TRUE(got.has_value()) << got.error().text();
    EXPECT_EQ(*got, row.name);
    EXPECT_EQ(reader.position().column, row.column_after);
}

// A leading r is ambiguous until the next character: "r:" and "rx" are plain names, "r#" starts a
// raw one, and "r" alone runs out of text. Raw names may hold hyphens, dots and plus signs or
// start with a digit. A plain run with those is read to its end for the error, so "game_dir-x: 1"
// reports game_dir-x, without the colon.
INSTANTIATE_TEST_SUITE_P(
    Forms, Names,
    ::testing::Values(NameCase{"game_dir: 1", "game_dir", 9}, NameCase{"_x9 ", "_x9", 4},
                      NameCase{"r#game_dir:", "game_dir", 11}, NameCase{"r#a-b.c+d:", "a-b.c+d", 10},
                      NameCase{"r#1st", "1st", 6}, NameCase{"r: 1", "r", 2}, NameCase{"rx", "rx", 3},
                      NameCase{"", "", 0, test::Failure{Kind::end_of_text, 1, 1}},
                      NameCase{"r", "", 0, test::Failure{Kind::end_of_text, 1, 1}},
                      NameCase{R"(r"raw")", "", 0, test::Failure{Kind::expected_name, 1, 1}},
                      NameCase{R"(r#"raw"#)", "", 0, test::Failure{Kind::expected_name, 1, 1}},
                      NameCase{"r##x", "", 0, test::Failure{Kind::expected_name, 1, 1}},
                      NameCase{"r#", "", 0, test::Failure{Kind::expected_name, 1, 1}},
                      NameCase{R"("game_dir")", "", 0, test::Failure{Kind::expected_name, 1, 1}},
                      NameCase{": 1", "", 0, test::Failure{Kind::expected_name, 1, 1}},
                      NameCase{"1st: 1", "", 0, test::Failure{Kind::raw_name_needed, 1, 1}, "1st"},
                      NameCase{"-x", "", 0, test::Failure{Kind::raw_name_needed, 1, 1}, "-x"},
                      NameCase{"game_dir-x: 1", "", 0, test::Failure{Kind::raw_name_needed, 1, 1}, "game_dir-x"},
                      NameCase{"a.b", "", 0, test::Failure{Kind::raw_name_needed, 1, 1}, "a.b"},
                      NameCase{"v+1", "", 0, test::Failure{Kind::raw_name_needed, 1, 1}, "v+1"}),
    kv_test::RowName{});

// Line and column serve the person who reads the message, while offset counts bytes of the text,
// so the two drift apart after any character outside ASCII.
TEST(Positions, CountLinesAndCharactersNotBytes) {
    // "é" is two bytes but one column; the error is at the unquoted word.
    const Status got = read_any("[\n  \"é\", \"ü\",\n\tnope-x]");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().kind, Kind::raw_name_needed);
    EXPECT_EQ(got.error().line, 3u);
    // The tab counts as a single column, which puts nope-x at column 2.
    EXPECT_EQ(got.error().column, 2u);

    Reader reader("\"é\u00fc\" x");
    ASSERT_TRUE(reader.string().has_value());
    EXPECT_EQ(reader.position().column, 5u);
    // Two quotes and two letters make four characters, so the next column is 5. Each letter takes
    // two bytes in UTF-8, so the string covers 1 + 2 + 2 + 1 = 6 bytes.
    EXPECT_EQ(reader.position().offset, 6u);
}

TEST(CommaRule, SeparatesItemsAllowsOneTrailingCommaAndRefusesTwo) {
    // read_list calls the inner lambda once for each item, so the list itself knows nothing about
    // the item type.
    const auto list = [](std::string_view text) {
        return read_text(text, [](Reader& reader) { return read_list(reader, [&] { return read_u32(reader); }); });
    };
    EXPECT_EQ(list("[1, 2, 3]").value(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(list("[1, 2, 3, ]").value(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(list("[ /* none */ ]").value(), std::vector<std::uint32_t>{});
    EXPECT_EQ(list("[1 2]").error().kind, Kind::expected_comma);
    // After a comma the item reader runs unless the list ends, and here it meets the second comma.
    // The kind is therefore that of the item, expected_integer, and would differ for a list of
    // something else.
    EXPECT_EQ(list("[1,, 2]").error().kind, Kind::expected_integer);
    EXPECT_EQ(list("[,]").error().kind, Kind::expected_integer);
    EXPECT_EQ(list("[1, 2").error().kind, Kind::end_of_text);
}

}  // namespace
}  // namespace kelvoranth::ron
