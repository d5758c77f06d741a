/*
 * Runs the two catalogue checkers over small texts and tables held in memory, one parameter row
 * for each case. A row with an empty problem means that the checker must stay silent; otherwise
 * the problem is a fragment that the first message must contain. The format suite accepts further
 * messages after the first, since one bad byte may break several rules at once. The key suite
 * demands exactly one message, so a single mismatch must not be reported twice.
 */
#include <gtest/gtest.h>

#include "catalog_check.h"

namespace kelvoranth::i18n::testing_support {
namespace {

struct FormatCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    std::string_view name;
    std::string_view text;
    std::string_view problem;  // empty: the text keeps every rule
};

class CatalogFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CatalogFormat, FindsEachBrokenRule) {
    const std::vector<std::string> problems = check_catalog_format(GetParam().text);
    if (GetParam().problem.empty()) {
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // called on an empty vector here.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

// The row four_space_indent also begins with two spaces, so looking at the prefix alone would let
// it pass. The rows object_on_one_line and key_twice can both be read as JSON, and reading merges
// a repeated key, so the checker has to find these in the text itself.
INSTANTIATE_TEST_SUITE_P(
    Rules, CatalogFormat,
    ::testing::Values(
        FormatCase{"well_formed", "{\r\n  \"a\": \"b\",\r\n  \"c\": \"d\"\r\n}\r\n", ""},
        FormatCase{"byte_order_mark", "\xEF\xBB\xBF{\r\n  \"a\": \"b\"\r\n}\r\n", "byte-order mark"},
        FormatCase{"line_feed_alone", "{\n  \"a\": \"b\"\r\n}\r\n", "line feed without a carriage return"},
        FormatCase{"carriage_return_alone", "{\r\n  \"a\": \"b\"\r}\r\n", "carriage return without a line feed"},
        FormatCase{"no_final_line_end", "{\r\n  \"a\": \"b\"\r\n}", "does not end with CR LF"},
        FormatCase{"four_space_indent", "{\r\n    \"a\": \"b\"\r\n}\r\n", "indented by two spaces"},
        FormatCase{"tab_indent", "{\r\n\t\"a\": \"b\"\r\n}\r\n", "indented by two spaces"},
        FormatCase{"object_on_one_line", "{ \"a\": \"b\" }\r\n", "lines of their own"},
        FormatCase{"not_utf8", "{\r\n  \"a\": \"\xE9\"\r\n}\r\n", "not valid UTF-8"},
        FormatCase{"number_value", "{\r\n  \"a\": 1\r\n}\r\n", "values are all strings"},
        FormatCase{"key_twice", "{\r\n  \"a\": \"b\",\r\n  \"a\": \"c\"\r\n}\r\n", "key twice"}),
    [](const ::testing::TestParamInfo<FormatCase>& row) { return std::string{row.param.name}; });

struct KeysCase {
    std::string_view name;
    detail::CatalogPairs catalogue;
    std::string_view problem;
};

class CatalogKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CatalogKeys, ComparesWithTheEnglishTable) {
    // The second string of an English pair is a note on the text, not a translation, so only the
    // first strings count in the comparison.
    const detail::CatalogPairs english{{"Stopped", "job end"}, {"Installed {when}", "row"}, {"{} of {}", "progress"}};
    const std::vector<std::string> problems = check_catalog_keys(english, GetParam().catalogue);
    if (GetParam().problem.empty()) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

// Placeholders are compared as names, not by position: "{} of {}" counts as using 0 and 1, which
// "{1} von {0}" also does. Writing {wann} for {when} gives one message, not one for the lost name
// and another for the new one.
INSTANTIATE_TEST_SUITE_P(
    Keys, CatalogKeys,
    ::testing::Values(
        KeysCase{"complete_with_reordered_placeholders",
                 {{"Stopped", "Gestoppt"}, {"Installed {when}", "{when} installiert"}, {"{} of {}", "{1} von {0}"}},
                 ""},
        KeysCase{"lacks_a_key", {{"Stopped", "Gestoppt"}, {"{} of {}", "{} von {}"}}, "lacks \"Installed {when}\""},
        KeysCase{"extra_key",
                 {{"Stopped", "Gestoppt"},
                  {"Installed {when}", "Installiert {when}"},
                  {"{} of {}", "{} von {}"},
                  {"Old", "Alt"}},
                 "extra key \"Old\""},
        KeysCase{"renamed_placeholder",
                 {{"Stopped", "Gestoppt"}, {"Installed {when}", "Installiert {wann}"}, {"{} of {}", "{} von {}"}},
                 "placeholder names of \"Installed {when}\""},
        KeysCase{"dropped_placeholder",
                 {{"Stopped", "Gestoppt"}, {"Installed {when}", "Installiert"}, {"{} of {}", "{} von {}"}},
                 "placeholder names"},
        KeysCase{"malformed_translation",
                 {{"Stopped", "Gestoppt {"}, {"Installed {when}", "Installiert {when}"}, {"{} of {}", "{} von {}"}},
                 "malformed translation of \"Stopped\""}),
    [](const ::testing::TestParamInfo<KeysCase>& row) { return std::string{row.param.name}; });

}  // namespace
}  // namespace kelvoranth::i18n::testing_support
