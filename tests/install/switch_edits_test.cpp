// The edits of a project's switch text and argument text that add-ons and
// advice make, and the three text functions the add-on actions build on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/addon_text.h"
#include "install/env_lines.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using Words = std::vector<std::string>;

// One row: merge_env_lines gets text and switches and must return expected exactly, line breaks
// included.
struct MergeCase {
    std::string name;
    std::string text;
    SwitchMap switches;
    std::string expected;
};

class MergeEnvLines : public ::testing::TestWithParam<MergeCase> {};

// A line goes when its trimmed name is a key of the map, whatever its value. In the first row
// "QUASTEL_A = 1" is dropped, "QUASTEL_B=2" stays, and "QUASTEL_A=5" is appended after it.
TEST_P(MergeEnvLines, DropsTheLinesOfTheNamesAndAppendsOneLineEach) {
    EXPECT_EQ(merge_env_lines(GetParam().text, GetParam().switches), GetParam().expected);
}

// A line break at the end of the text leaves no blank line before the appended ones, while a blank
// line in the middle is kept.
INSTANTIATE_TEST_SUITE_P(
    SwitchEdits, MergeEnvLines,
    ::testing::Values(
        MergeCase{"trimmed_name_matches", "QUASTEL_A = 1\nQUASTEL_B=2", {{"QUASTEL_A", "5"}}, "QUASTEL_B=2\nQUASTEL_A=5"},
        MergeCase{"blank_and_comment_lines_stay_crlf_becomes_lf",
                  "# note\r\n\r\nQUASTEL_A=1\r\n",
                  {{"QUASTEL_B", "2"}},
                  "# note\n\nQUASTEL_A=1\nQUASTEL_B=2"},
        MergeCase{"empty_text_empty_map", "", {}, ""},
        MergeCase{"map_in_name_order_after_kept_lines",
                  "QUASTEL_Z=0\nX=1",
                  {{"QUASTEL_Z", "9"}, {"QUASTEL_A", "1"}},
                  "X=1\nQUASTEL_A=1\nQUASTEL_Z=9"}),
    kv_test::RowName{});

struct StripCase {
    std::string name;
    std::string text;
    Words words;
    // True appends each missing word once; false removes every occurrence of the given words.
    bool add;
    std::string expected;
};

class StripArgWords : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripArgWords, AddsMissingWordsOrRemovesEveryMatch) {
    EXPECT_EQ(strip_arg_words(GetParam().text, GetParam().words, GetParam().add), GetParam().expected);
}

// The result is joined with single spaces, so even adding no words turns the ideographic space
// into a plain one and drops the trailing tab.
INSTANTIATE_TEST_SUITE_P(
    SwitchEdits, StripArgWords,
    ::testing::Values(
        StripCase{"add_skips_present_and_repeated", "--a  --b", {"--b", "--c", "--c"}, true, "--a --b --c"},
        StripCase{"remove_every_match", "--a --b --a", {"--a"}, false, "--b"},
        StripCase{"unicode_white_space_splits", "--a\u3000--b\t", {}, true, "--a --b"},
        StripCase{"empty_text_add", "", {"--x"}, true, "--x"}, StripCase{"remove_from_empty", "", {"--x"}, false, ""}),
    kv_test::RowName{});

TEST(SwitchEdits, NamedAssignmentTrimsTheNameOnlyAndNeedsAnEquals) {
    // The first equals sign splits the line, so the second one stays in the value together with
    // the leading space.
    const auto line = named_assignment("  QUASTEL_A = 1 =2");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "QUASTEL_A");
    EXPECT_EQ(line->value, " 1 =2");
    EXPECT_FALSE(named_assignment("QUASTEL_A"));
}

TEST(SwitchEdits, SkipNamedAssignmentsKeepsPiecesAsTheyAre) {
    using actions::skip_named_assignments;
    using actions::split_pieces;
    // There is one piece more than there are separators: empty text gives one empty piece, and a
    // final line break gives an empty last piece.
    EXPECT_EQ(split_pieces("", '\n'), (std::vector<std::string_view>{""}));
    EXPECT_EQ(split_pieces("a\n", '\n'), (std::vector<std::string_view>{"a", ""}));
    const actions::SwitchNames names{"QUASTEL_A", "QUASTEL_B"};
    // Only the first piece goes. QUASTEL_AB is a different name, the bare QUASTEL_B has no equals
    // sign, and in the fourth the name is x.
    EXPECT_EQ(skip_named_assignments(split_pieces(" QUASTEL_A =1\r\nQUASTEL_AB=2\n\nQUASTEL_B\nx=QUASTEL_B=3\n", '\n'),
                                     names),
              (Words{"QUASTEL_AB=2", "", "QUASTEL_B", "x=QUASTEL_B=3", ""}));
}

TEST(SwitchEdits, CollectWordsAndArgsToAdd) {
    EXPECT_EQ(actions::collect_words("  --a\u00a0--b \n"), (Words{"--a", "--b"}));
    EXPECT_EQ(actions::collect_words(" \t"), Words{});
    // Words already present are left out, but unlike strip_arg_words with add set, a repeated new
    // word stays repeated.
    EXPECT_EQ(actions::args_to_add({"--b", "--c", "--c", "--a"}, {"--a", "--b"}), (Words{"--c", "--c"}));
    EXPECT_EQ(actions::args_to_add({"--B"}, {"--b"}), Words{"--B"});
}

}  // namespace
}  // namespace kelvoranth::install
