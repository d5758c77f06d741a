// The job's log in blocks: the oldest lines go by the readers' rule with
// the same counts as a line-by-line log, a block goes once none of its lines
// is kept, the views it hands out stay good while it is only added to, and
// a block keeps lines that hold line feeds of their own.
#include "launcher/jobs/job_log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::jobs {
namespace {

// The rule as the log once applied it, one line at a time: the oracle.
struct LineByLine {
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    void output(std::string line) {
        if (lines.size() >= JobLog::limit) {
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(JobLog::trim));
            dropped += JobLog::trim;
        }
        lines.push_back(std::move(line));
    }
};

// One step of a case: a block of `lines` output lines, or as many of the
// launcher's own lines.
struct Step {
    bool is_output = true;
    std::size_t lines = 0;
};

struct TrimCase {
    const char* name;
    std::vector<Step> steps;
};

class Trimming : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, KeepsTheLinesAndCountsOfALineByLineLog) {
    JobLog log;
    std::size_t dropped = 0;
    LineByLine oracle;
    std::size_t next = 0;
    for (const Step& step : GetParam().steps) {
        LogBlock block;
        for (std::size_t i = 0; i < step.lines; ++i) {
            const std::string line = (step.is_output ? "out " : "own ") + std::to_string(next++);
            if (step.is_output) {
                block.add(line);
                oracle.output(line);
            } else {
                log.push_back(line);
                oracle.lines.push_back(line);
            }
        }
        if (step.is_output) {
            dropped += log.append_output(block);
            EXPECT_TRUE(block.empty()) << "the block is ready for the next read";
        }
        ASSERT_EQ(dropped, oracle.dropped);
        ASSERT_EQ(log, oracle.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Trimming,
    ::testing::Values(
        TrimCase{"one_line_per_block_past_the_limit", std::vector<Step>(4001, Step{true, 1})},
        TrimCase{"one_block_of_the_limit_and_one_more", {{true, 4000}, {true, 1}}},
        TrimCase{"one_block_past_the_limit", {{true, 4001}}}, TrimCase{"a_block_of_three_limits", {{true, 12345}}},
        TrimCase{"blocks_of_a_read_each",
                 {{true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900},
                  {true, 900}}},
        TrimCase{"own_lines_past_the_limit_go_a_trim_per_output_line",
                 {{false, 6500}, {true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 700}}},
        TrimCase{"own_lines_between_blocks", {{true, 3999}, {false, 3}, {true, 2}, {false, 1}, {true, 5000}}},
        TrimCase{"an_empty_block_changes_nothing", {{true, 4000}, {true, 0}, {true, 1}}}),
    kv_test::row_name_by(&TrimCase::name));

TEST(JobLog, ABlockGoesOnceNoneOfItsLinesIsKept) {
    JobLog log;
    for (int read = 0; read < 40; ++read) {
        LogBlock block;
        for (int i = 0; i < 900; ++i) block.add("read " + std::to_string(read) + " line " + std::to_string(i));
        (void)log.append_output(block);
        // The kept lines lie in the blocks they need and the partly dropped first.
        ASSERT_LE(log.block_count(), (log.size() + 899) / 900 + 1);
    }
    EXPECT_EQ(log.front(), "read 35 line 500");
    EXPECT_EQ(log.back(), "read 39 line 899");
}

// Under AddressSanitizer a view into a moved or freed block stops the test.
TEST(JobLog, ViewsStayGoodWhileTheLogIsAddedToOrMoved) {
    JobLog log;
    log.push_back("a");  // short: kept inside its string, where a moving block would take it along
    LogBlock block;
    block.add("b");
    block.add("second line of the first block");
    (void)log.append_output(block);
    const std::string_view own = log[0];
    const std::string_view short_output = log[1];
    const std::string_view output = log[2];
    for (int i = 0; i < 1990; ++i) {
        log.push_back("own " + std::to_string(i));
        block.add("x");
        (void)log.append_output(block);
    }
    ASSERT_EQ(log.size(), 3983U) << "nothing dropped yet";
    EXPECT_EQ(own, "a");
    EXPECT_EQ(short_output, "b");
    EXPECT_EQ(output, "second line of the first block");

    const JobLog moved = std::move(log);
    EXPECT_EQ(own, "a");
    EXPECT_EQ(moved[2].data(), output.data()) << "moving keeps the blocks in place";
}

TEST(JobLog, TheFirstBlockStaysWhileAnyOfItsLinesIsKept) {
    JobLog log;
    LogBlock block;
    for (int i = 0; i < 4000; ++i) block.add("first " + std::to_string(i));
    (void)log.append_output(block);
    const std::string_view last_of_first = log.back();
    block.add("next");
    EXPECT_EQ(log.append_output(block), 1000U);
    EXPECT_EQ(log.front(), "first 1000");
    EXPECT_EQ(last_of_first, "first 3999");
    EXPECT_EQ(log.block_count(), 2U);
}

TEST(JobLog, ACopyOwnsItsLines) {
    JobLog copy;
    {
        JobLog log{"one", ""};
        LogBlock block;
        block.add("three");
        (void)log.append_output(block);
        copy = log;
        log.clear();
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(copy, (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(copy.copy_from(1), (std::vector<std::string>{"", "three"}));
    EXPECT_TRUE(copy.from(3).empty());
    EXPECT_TRUE(copy.from(7).empty());
}

// A compiler's rendered message is one line of the log with its own line
// feeds; a file of the output holds each line and a line feed after it.
TEST(LogBlock, LinesKeepTheirOwnLineFeedsAndEmptyLines) {
    LogBlock block;
    const std::string rendered = "warning: unused\n --> src/lib.rs:3:9\n";
    for (const std::string& line : {std::string("one"), std::string(), rendered, std::string("last")}) block.add(line);
    ASSERT_EQ(block.size(), 4U);
    EXPECT_EQ(block[1], "");
    EXPECT_EQ(block[2], rendered);
    EXPECT_EQ(block.text(), "one\n\n" + rendered + "\nlast\n");
    std::vector<std::string_view> views;
    block.views(views);
    EXPECT_EQ(views, (std::vector<std::string_view>{"one", "", rendered, "last"}));

    JobLog log;
    (void)log.append_output(block);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "", rendered, "last"}));
}

}  // namespace
}  // namespace kelvoranth::jobs
