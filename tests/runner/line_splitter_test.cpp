// The readers' line splitter at the edges of its blocks: a line cut by a
// read, a line feed that opens a block, a last line without one, a line
// longer than many reads, empty lines.
#include "runner/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::runner {
namespace {

struct SplitCase {
    const char* name;
    std::vector<std::string> blocks;  // as the reads return them
    std::vector<std::string> lines;
};

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, GivesEveryLineOnceWholeAndInOrder) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    const auto keep = [&lines](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& block : GetParam().blocks) splitter.feed(block, keep);
    splitter.finish(keep);
    EXPECT_EQ(lines, GetParam().lines);
}

const std::string long_part(65536, 'x');

INSTANTIATE_TEST_SUITE_P(
    Blocks, LineSplitting,
    ::testing::Values(SplitCase{"nothing_read", {}, {}}, SplitCase{"lines_inside_one_block", {"a\nbc\n"}, {"a", "bc"}},
                      SplitCase{"a_line_cut_by_a_read", {"ab", "c\nd\n"}, {"abc", "d"}},
                      SplitCase{"a_line_over_three_reads", {"a", "b", "c\n"}, {"abc"}},
                      SplitCase{"a_line_feed_opens_the_next_block", {"a", "\nb\n"}, {"a", "b"}},
                      SplitCase{"the_last_line_without_a_line_feed", {"a\nb"}, {"a", "b"}},
                      SplitCase{"the_last_line_cut_and_without_a_line_feed", {"a\nb", "c"}, {"a", "bc"}},
                      SplitCase{"empty_lines_count", {"\n", "\n\n"}, {"", "", ""}},
                      SplitCase{"a_line_feed_at_the_end_adds_no_line", {"a\n"}, {"a"}},
                      SplitCase{"a_line_of_many_full_reads",
                                {long_part, long_part, long_part, "end\nnext"},
                                {long_part + long_part + long_part + "end", "next"}},
                      // Decoding is the reader's: the splitter cuts at line feeds only.
                      SplitCase{"bytes_that_are_no_text_pass_as_they_are",
                                {"\xFF\r", std::string(1, '\0') + "\n"},
                                {"\xFF\r" + std::string(1, '\0')}}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::runner
