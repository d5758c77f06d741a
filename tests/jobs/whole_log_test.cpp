// The whole log's writer: every line handed over lands whole, in each
// writer's order, with the private values hidden, also past the bytes it
// lets wait; a folder it cannot make gives no log.
#include "launcher/jobs/whole_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

TEST(WholeLog, NoLogWhereItsFolderCannotBeMade) {
    const testing::TempDir dir;
    std::ofstream(dir.path() / "logs") << "a file where the folder would be";
    EXPECT_EQ(WholeLog::open(whole_log_file(dir.path(), "owner/game"), {}), nullptr);
}

}  // namespace
}  // namespace kelvoranth::jobs
