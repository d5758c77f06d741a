// The whole log's writer: every line handed over lands whole, in each
// writer's order, with the private values hidden, also past the bytes it
// lets wait; a folder it cannot make gives no log.
#include "launcher/jobs/whole_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "privacy/privacy.h"
#include "support/temp_dir.h"

namespace kelvoranth::jobs {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(WholeLog, TwoWritersLinesLandWholeInTheirOrderPastWhatMayWait) {
    const testing::TempDir dir;
    const fs::path file = whole_log_file(dir.path(), "owner/game");
    EXPECT_EQ(file, dir.path() / "logs" / "whole" / "owner_game.log");
    const std::vector<std::string> hidden{"/home/someone"};
    auto log = WholeLog::open(file, hidden);
    ASSERT_TRUE(log);
    // Each writer hands over more than the writer lets wait, in batches and single lines.
    const std::string padding(200, 'p');
    const auto write = [&](const std::string& name) {
        LogBlock batch;
        for (int i = 0; i < 60000; ++i) {
            batch.add(name + " " + std::to_string(i) + " " + padding);
            if (batch.size() == 500) {
                log->write_block(batch);
                batch.clear();
            }
        }
        log->write_line(name + " at /home/someone/game");
    };
    std::thread first(write, "a");
    std::thread second(write, "b");
    first.join();
    second.join();
    log->flush();

    std::map<std::string, std::vector<std::string>> by_writer;
    for (const std::string& line : lines_of(file)) by_writer[line.substr(0, 1)].push_back(line);
    ASSERT_EQ(by_writer.size(), 2U);
    for (const auto& [name, lines] : by_writer) {
        ASSERT_EQ(lines.size(), 60001U) << name;
        for (std::size_t i = 0; i < 60000; ++i) ASSERT_EQ(lines[i], name + " " + std::to_string(i) + " " + padding);
        EXPECT_EQ(lines.back(), name + " at <private>/game");
    }
}

TEST(WholeLog, WhatWaitsIsWrittenWhenTheLogGoesAndANewOneStartsEmpty) {
    const testing::TempDir dir;
    const fs::path file = dir.path() / "whole.log";
    {
        auto log = WholeLog::open(file, {});
        ASSERT_TRUE(log);
        LogBlock block;
        for (const char* line : {"one", "", "three"}) block.add(line);
        log->write_block(block);
    }
    EXPECT_EQ(lines_of(file), (std::vector<std::string>{"one", "", "three"}));
    auto again = WholeLog::open(file, {});
    ASSERT_TRUE(again);
    again->flush();
    EXPECT_EQ(fs::file_size(file), 0U);
}

std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines whose ends fall at every place around the 256 KiB pieces the writer
// scrubs a batch in, each ending with private text or an identifier.
std::vector<std::string> lines_around_pieces(std::size_t line_bytes) {
    const std::vector<std::string> endings{"/home/Someone", "76561197960287930", "00:1a:2b:3c:4d:5e", "[U:1:22202]"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < (std::size_t{700} << 10U) / line_bytes; ++i) {
        const std::string& ending = endings[i % endings.size()];
        lines.push_back(std::string(line_bytes - ending.size() - 1, 'a' + static_cast<char>(i % 26)) + " " + ending);
    }
    return lines;
}

struct WholeLogCase {
    const char* name;
    std::vector<std::vector<std::string>> blocks;  // handed over in turn, as a reader's blocks
};

class WholeLogBytes : public ::testing::TestWithParam<WholeLogCase> {};

// However the lines come (many small blocks, one block past a piece, a line
// longer than a piece, none at all), the file holds each line scrubbed on
// its own with its line feed, in order, once flush returns.
TEST_P(WholeLogBytes, AreEachLineScrubbedAlone) {
    const testing::TempDir dir;
    const fs::path file = dir.path() / "whole.log";
    const std::vector<std::string> hidden{"/home/someone"};
    const privacy::Scrubber scrubber(hidden);
    auto log = WholeLog::open(file, hidden);
    ASSERT_TRUE(log);
    std::string expected;
    for (const std::vector<std::string>& lines : GetParam().blocks) {
        LogBlock block;
        for (const std::string& line : lines) {
            block.add(line);
            expected.append(scrubber.scrub(line)).push_back('\n');
        }
        log->write_block(block);
    }
    log->flush();
    const std::string written = file_text(file);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

std::vector<std::vector<std::string>> in_blocks_of(const std::vector<std::string>& lines, std::size_t size) {
    std::vector<std::vector<std::string>> blocks;
    for (std::size_t at = 0; at < lines.size(); at += size)
        blocks.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(at),
                            lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), at + size)));
    return blocks;
}

INSTANTIATE_TEST_SUITE_P(
    Batches, WholeLogBytes,
    ::testing::Values(
        WholeLogCase{"nothing", {}}, WholeLogCase{"empty_lines", {{"", ""}, {""}}},
        WholeLogCase{"one_large_block_of_63_byte_lines", {lines_around_pieces(63)}},
        WholeLogCase{"one_large_block_of_97_byte_lines", {lines_around_pieces(97)}},
        WholeLogCase{"small_blocks", in_blocks_of(lines_around_pieces(61), 37)},
        WholeLogCase{"a_line_longer_than_a_piece",
                     {{"before",
                       std::string(300 << 10, 'x') + " /HOME/SOMEONE " + std::string(70000, 'y') + " 76561197960287930",
                       "after /home/someone"}}},
        WholeLogCase{"only_a_line_longer_than_a_piece", {{std::string((256 << 10) + 5, 'z') + " /home/someone"}}}),
    [](const ::testing::TestParamInfo<WholeLogCase>& row) { return std::string(row.param.name); });

// A game that writes for hours fills no disk: the log keeps whole lines up
// to its size, then one line that says it ends there, and takes no more.
TEST(WholeLog, StopsAtItsSizeAfterItsLastWholeLineAndSaysSo) {
    const testing::TempDir dir;
    const fs::path file = dir.path() / "whole.log";
    constexpr std::uint64_t most = 1000;
    auto log = WholeLog::open(file, {}, most);
    ASSERT_TRUE(log);
    for (int round = 0; round < 3; ++round) {
        LogBlock block;
        for (int i = 0; i < 50; ++i) block.add("line " + std::to_string(round * 50 + i) + " of the game's output");
        log->write_block(block);
        log->flush();
    }
    log->write_line("a line after the end");
    log->flush();
    EXPECT_TRUE(log->closed());

    const std::vector<std::string> lines = lines_of(file);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines.front(), "line 0 of the game's output");
    EXPECT_EQ(lines.back(), "[... the whole log ends here, at the most it keeps; the job's log keeps the last lines]");
    const std::string text = file_text(file);
    EXPECT_LE(text.size() - lines.back().size() - 1, most) << "the lines before the end fit the size";
    EXPECT_GT(text.size() - lines.back().size() - 1, most - 40) << "as many whole lines as fit";
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], "line " + std::to_string(i) + " of the game's output") << "whole lines, in order";
}

TEST(WholeLog, NoLogWhereItsFolderCannotBeMade) {
    const testing::TempDir dir;
    std::ofstream(dir.path() / "logs") << "a file where the folder would be";
    EXPECT_EQ(WholeLog::open(whole_log_file(dir.path(), "owner/game"), {}), nullptr);
}

}  // namespace
}  // namespace kelvoranth::jobs
