// The text checks under the remote records: names that become path parts,
// Unicode white space, UTF-8 and lower case.
#include "records/remote_text.h"

#include <gtest/gtest.h>

namespace kelvoranth::records::remote_text {
namespace {

struct PartCase {
    std::string_view name;
    std::string_view part;
    bool plain;
};

class RemoteTextPathPart : public ::testing::TestWithParam<PartCase> {};

// The check looks at the text alone and touches no file system, so the names in the table need not
// exist.
TEST_P(RemoteTextPathPart, RefusesWhatCouldLeaveItsFolder) {
    EXPECT_EQ(is_plain_path_part(GetParam().part), GetParam().plain);
}

// Only the whole names . and .. are refused, not dots within or before a name. A colon is refused
// anywhere, which covers drives and streams alike. The nul row gives its length of 3, because a
// view made from the bare literal would end at the a.
INSTANTIATE_TEST_SUITE_P(
    Names, RemoteTextPathPart,
    ::testing::Values(PartCase{"plain", "Mod.dll", true}, PartCase{"inner_dots", "a..b", true},
                      PartCase{"leading_dot", ".hidden", true}, PartCase{"space", "My Mod.dll", true},
                      PartCase{"empty", "", false}, PartCase{"dot", ".", false}, PartCase{"dot_dot", "..", false},
                      PartCase{"slash", "a/b", false}, PartCase{"absolute", "/etc", false},
                      PartCase{"backslash", "a\\b", false}, PartCase{"unc", "\\\\host\\share", false},
                      PartCase{"drive", "C:", false}, PartCase{"stream", "mod.dll:evil", false},
                      PartCase{"nul", std::string_view("a\0b", 3), false}),
    [](const auto& row) { return std::string(row.param.name); });

// White space inside the text stays; only both ends are trimmed. A byte that is not valid UTF-8 is
// kept, and the space after it still goes.
TEST(RemoteTextWhiteSpace, UnicodeWhiteSpaceIsTrimmedAndFound) {
    EXPECT_EQ(trim_white_space(" \t\u00a0a b\u3000\u2029"), "a b");
    EXPECT_EQ(trim_white_space("\u200b"), "\u200b");  // zero width space is no White_Space
    EXPECT_EQ(trim_white_space(" \n "), "");
    EXPECT_EQ(trim_white_space("\xff "), "\xff");
    EXPECT_TRUE(has_white_space("a\u2003b"));
    EXPECT_TRUE(has_white_space("a\x0b"));
    EXPECT_FALSE(has_white_space("https://h/a"));
}

TEST(RemoteTextUtf8, RefusesIllFormedSequences) {
    EXPECT_TRUE(is_valid_utf8("plain \u00e9\u20ac\U0001F600"));
    EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));          // overlong slash
    EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));      // surrogate
    EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(is_valid_utf8("\xe2\x82"));          // cut short
    EXPECT_FALSE(is_valid_utf8("\xff"));
}

// Counting and cutting go by code point, not by byte: the three characters here take 1, 2 and 4
// bytes. Lower case can lengthen a text, as U+0130 becomes an i and a combining dot.
TEST(RemoteTextUnicode, LowerCaseAndCharacterCounts) {
    EXPECT_EQ(unicode_lower("Owner/\u00C5NGSTR\u00D6M"), "owner/\u00e5ngstr\u00f6m");
    EXPECT_EQ(unicode_lower("\u0130"), "i\u0307");
    EXPECT_EQ(character_count("a\u00e9\U0001F600"), 3U);
    EXPECT_EQ(first_characters("a\u00e9\U0001F600", 2), "a\u00e9");
    EXPECT_EQ(first_characters("ab", 5), "ab");
    // The two numbers are the least and greatest length. Seven digits just reach the lower bound,
    // six do not, and the last text has the length but holds a g.
    EXPECT_TRUE(is_hex_text("00aaFF1", 7, 40));
    EXPECT_FALSE(is_hex_text("00aaFF", 7, 40));
    EXPECT_FALSE(is_hex_text("00aaFFg", 7, 40));
}

}  // namespace
}  // namespace kelvoranth::records::remote_text
