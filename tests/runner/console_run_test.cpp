// A console run's three files on disk: the golden script and record, the
// names from the clock, replacement within one second, the profile folder
// read from the environment, failures with the system's own message, and
// the shared log written from two threads.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "console_run_fixture.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "runner/console_run.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::runner {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// Collects bare names, directories included, in a sorted set, so comparisons do not depend on the
// order in which directory_iterator returns them. A missing folder makes the iterator throw.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Puts a fixed placeholder where the temporary folder's path stands, which keeps the golden script
// the same wherever the test runs. Each search resumes at the replaced place. data_dir must not be
// empty: an empty string would be found at the same place again and again, and the loop would not
// end.
std::string with_data_placeholder(std::string text, const fs::path& data_dir) {
    const std::string data = data_dir.string();
    for (auto at = text.find(data); at != std::string::npos; at = text.find(data, at)) {
        text.replace(at, data.size(), "<data>");
    }
    return text;
}

platform::Command simple_command(std::string program) {
    platform::Command command;
    command.program = std::move(program);
    return command;
}

// Member order matters: folder_ is computed from data_, and clock_ is built from stopped_.
// Destruction runs in reverse, so the clock override ends before the clock it was given goes away.
class RecordDevRun : public ::testing::Test {
protected:
    kelvoranth::testing::TempDir data_;
    fs::path folder_ = data_.path() / "logs" / "devrun";
    testing::StoppedClock stopped_{testing::recording_time};
    platform::ClockOverride clock_{stopped_};
};

// Everything a replay must get right at once: a removed variable, secret
// names, typographic and ASCII quotes, names that cannot be written, the
// launcher's own variables, and private values hidden in the record only.
TEST_F(RecordDevRun, WritesTheGoldenScriptRecordAndAnEmptyLog) {
    platform::EnvValues values = testing::pinned_environment();
    values["PATH"] = "/launcher/bin";
    values["APPDIR"] = "/tmp/.mount_kv";
    const platform::EnvOverride env(std::move(values));

    platform::Command command;
    command.program = "/opt/games/Zori's Quest/game";
    command.args = {"--level", "it's \u2018mine\u2019", "/home/alice/saves/slot 1", "--steam=76561198012345678"};
    command.working_dir = "/opt/games/Zori\u2019s Quest";
    command.set_env("RUST_LOG", "debug");
    command.remove_env("WAYLAND_DISPLAY");
    command.set_env("SERVICE_TOKEN", "s3cr3t");
    command.set_env("ALL_PROXY", "http://user:pw@proxy:8080");
    command.set_env("GREETING", "say \u201Ahi\u201B and 'bye'");
    command.set_env("ODD}NAME", "x");
    command.set_env("LINE\nBREAK", "y");
    command.set_env("PATH", "/opt/games/bin:/usr/bin");
    command.set_env("mesa_debug", "1");

    // The slash and the space of the id both become underscores: owner/zori quest gives
    // owner_zori_quest, so the slash opens no subfolder. The suffix is the stopped clock's time in
    // UTC, and the three files share one stem.
    const auto files = record_dev_run(data_.path(), "owner/zori quest", command, true, {"/home/alice"});
    ASSERT_TRUE(files) << files.error();
    EXPECT_EQ(files->script, folder_ / "owner_zori_quest-20250131T074502Z.ps1");
    EXPECT_EQ(files->record, folder_ / "owner_zori_quest-20250131T074502Z.json");
    EXPECT_EQ(files->log, folder_ / "owner_zori_quest-20250131T074502Z.log");
    EXPECT_EQ(with_data_placeholder(read_file(files->script), data_.path()),
              read_file(fs::path(KV_FIXTURES_DIR) / "runner" / "console_run.ps1"));
    // Compared without the placeholder step, so the record must not contain the temporary folder's
    // path here.
    EXPECT_EQ(read_file(files->record), read_file(fs::path(KV_FIXTURES_DIR) / "runner" / "console_run.json"));
    EXPECT_EQ(read_file(files->log), "");
    ASSERT_NE(files->writer, nullptr);
    // Equal sets, not just present files: a leftover temporary file beside the three would fail
    // this too.
    EXPECT_EQ(names_in(folder_),
              (std::set<std::string>{"owner_zori_quest-20250131T074502Z.json", "owner_zori_quest-20250131T074502Z.log",
                                     "owner_zori_quest-20250131T074502Z.ps1"}));
}

TEST_F(RecordDevRun, LinesReachTheLogAsTheyAreWritten) {
    const platform::EnvOverride env(testing::pinned_environment());
    const auto files = record_dev_run(data_.path(), "p", simple_command("game"), false, {});
    ASSERT_TRUE(files) << files.error();
    // write_line adds the line feed, so "first" and "" give two line feeds in a row and the empty
    // line is kept. The writer must hand over each line at once; a buffer flushed on close would
    // leave the file empty at the first check.
    files->writer->write_line("first");
    files->writer->write_line("");
    EXPECT_EQ(read_file(files->log), "first\n\n");  // readable while still open
    files->writer->write_line("last");
    EXPECT_EQ(read_file(files->log), "first\n\nlast\n");
}

TEST_F(RecordDevRun, ALaterRecordingInTheSameSecondReplacesTheFiles) {
    const platform::EnvOverride env(testing::pinned_environment());
    // Same id and same stopped clock as the second recording, so both get the same names. first
    // stays alive, and with it the writer on the first log.
    const auto first = record_dev_run(data_.path(), "p", simple_command("first-game"), false, {});
    ASSERT_TRUE(first) << first.error();
    first->writer->write_line("from the first run");
    const auto second = record_dev_run(data_.path(), "p", simple_command("second-game"), false, {});
    ASSERT_TRUE(second) << second.error();
    // The first run may still be printing; none of it may reach the new log.
    first->writer->write_line("late line of the first run");
    second->writer->write_line("from the second run");

    EXPECT_EQ(second->log, first->log);
    // Passes only if the second recording put a new file under the name. Had it truncated the old
    // one, both writers would share it and the late line would appear here.
    EXPECT_EQ(read_file(second->log), "from the second run\n");
    EXPECT_NE(read_file(second->script).find("& 'second-game'"), std::string::npos);
    EXPECT_EQ(read_file(second->script).find("first-game"), std::string::npos);
    EXPECT_NE(read_file(second->record).find("\"second-game\""), std::string::npos);
    EXPECT_EQ(names_in(folder_),
              (std::set<std::string>{"p-20250131T074502Z.json", "p-20250131T074502Z.log", "p-20250131T074502Z.ps1"}));
}

TEST(RecordDevRunStamp, AClockBefore1970GivesTheFirstSecondOf1970) {
    kelvoranth::testing::TempDir data;
    // 24 * 400 hours are 400 days before the epoch, which falls in November 1968. The stamp does
    // not go back that far but is held at 19700101T000000Z.
    const testing::StoppedClock stopped(std::chrono::system_clock::time_point{} - std::chrono::hours(24 * 400));
    const platform::ClockOverride clock(stopped);
    const platform::EnvOverride env(testing::pinned_environment());
    const auto files = record_dev_run(data.path(), "p", simple_command("game"), false, {});
    ASSERT_TRUE(files) << files.error();
    EXPECT_EQ(files->log.filename(), "p-19700101T000000Z.log");
}

// The profile folder is read from the launcher's environment at each
// recording, so paths under it replay on the same PC under another name.
TEST_F(RecordDevRun, PathsUnderTheProfileFolderUseTheVariable) {
    platform::EnvValues values = testing::pinned_environment();
    // Makes the temporary folder the profile folder, so both the program and the log folder lie
    // under it. The script then swaps that prefix for the variable: the program's path becomes
    // $env:USERPROFILE + '/game'.
    values["USERPROFILE"] = data_.path().string();
    const platform::EnvOverride env(std::move(values));
    const auto files = record_dev_run(data_.path(), "p", simple_command((data_.path() / "game").string()), false, {});
    ASSERT_TRUE(files) << files.error();
    // Tee-Object writes to a name ending in .terminal.log, not to files->log, so a replay leaves
    // the recorded log alone.
    EXPECT_NE(read_file(files->script)
                  .find("& ($env:USERPROFILE + '/game') 2>&1 | Tee-Object -FilePath ($env:USERPROFILE + "
                        "'/logs/devrun/p-20250131T074502Z.terminal.log')\n"),
              std::string::npos)
        << read_file(files->script);
    // The record keeps the real path: agents read it on this PC.
    EXPECT_NE(read_file(files->record).find(data_.path().string()), std::string::npos);
}

// One way to spoil the data folder, with the errno value it must lead to and the names that
// survive. An empty set in left differs from no set: the folder exists but holds nothing.
struct FailureCase {
    const char* name;
    // Spoils the data folder before the recording.
    std::function<void(const fs::path& data, const fs::path& folder)> prepare;
    int error;
    // What stays in logs/devrun afterwards; none: the folder was never made.
    std::optional<std::set<std::string>> left;
    bool needs_permission_checks = false;
};

// Makes the parents first, since opening a stream creates no folders. The stream is a temporary,
// so the file is closed on return. A failed write is not reported.
void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class RecordDevRunFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecordDevRunFailure, ReportsTheSystemsMessageAndKeepsWhatWasWritten) {
    if (GetParam().needs_permission_checks && ::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not stop the superuser";
    }
    kelvoranth::testing::TempDir data;
    const fs::path folder = data.path() / "logs" / "devrun";
    const testing::StoppedClock stopped(testing::recording_time);
    const platform::ClockOverride clock(stopped);
    const platform::EnvOverride env(testing::pinned_environment());
    GetParam().prepare(data.path(), folder);

    const auto files = record_dev_run(data.path(), "p", simple_command("game"), false, {});
    ASSERT_FALSE(files);
    EXPECT_EQ(files.error(), std::generic_category().message(GetParam().error));
    if (GetParam().left) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(names_in(folder), *GetParam().left);
    } else {
        // is_directory and not exists, since one row leaves a plain file under this very name.
        // When logs is itself a file, the lookup counts as not found and gives false instead of
        // throwing.
        EXPECT_FALSE(fs::is_directory(folder));
    }
}

// The rows show the order of work: folder, script, record, log. A failure ends the recording but
// removes nothing: with the record blocked the script stays, with the log blocked both script and
// record stay. The blocking folder is listed too, as it was there before.
INSTANTIATE_TEST_SUITE_P(
    Spoiled, RecordDevRunFailure,
    ::testing::Values(
        FailureCase{"a file where the folder should be",
                    [](const fs::path&, const fs::path& folder) { write_file(folder, "in the way"); }, ENOTDIR,
                    std::nullopt},
        FailureCase{"a file where logs should be",
                    [](const fs::path& data, const fs::path&) { write_file(data / "logs", "in the way"); }, ENOTDIR,
                    std::nullopt},
        FailureCase{"a read-only parent",
                    [](const fs::path& data, const fs::path&) {
                        fs::create_directories(data / "logs");
                        fs::permissions(data / "logs", fs::perms::owner_read | fs::perms::owner_exec);
                    },
                    EACCES, std::nullopt, true},
        FailureCase{"a read-only folder",
                    [](const fs::path&, const fs::path& folder) {
                        fs::create_directories(folder);
                        // The folder is there but takes no new entries, so the first file already
                        // fails; left is therefore an empty set.
                        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                    },
                    EACCES, std::set<std::string>{}, true},
        FailureCase{"a folder named like the record",
                    [](const fs::path&, const fs::path& folder) {
                        fs::create_directories(folder / "p-20250131T074502Z.json");
                    },
                    EISDIR, std::set<std::string>{"p-20250131T074502Z.json", "p-20250131T074502Z.ps1"}},
        FailureCase{
            "a folder named like the log",
            [](const fs::path&, const fs::path& folder) { fs::create_directories(folder / "p-20250131T074502Z.log"); },
            EISDIR,
            std::set<std::string>{"p-20250131T074502Z.json", "p-20250131T074502Z.log", "p-20250131T074502Z.ps1"}}),
    kv_test::RowName{});

TEST_F(RecordDevRun, TwoThreadsWritingTheLogNeverCutALine) {
    const platform::EnvOverride env(testing::pinned_environment());
    const auto files = record_dev_run(data_.path(), "p", simple_command("game"), false, {});
    ASSERT_TRUE(files) << files.error();
    constexpr int lines_per_stream = 4000;
    // Long lines, so a write that is not one unit under the lock would show.
    const auto stream = [&](char mark) {
        // mark is copied because the parameter is gone once stream returns. files is taken by
        // reference, so both threads have to be joined before the test ends.
        return std::thread([&files, mark] {
            for (int i = 0; i < lines_per_stream; ++i) {
                files->writer->write_line(std::string(1, mark) + std::to_string(i) + std::string(500, mark));
            }
        });
    };
    std::thread out = stream('o');
    std::thread err = stream('e');
    // Joined before the first assertion below: a fatal one returns at once, and destroying a
    // thread not yet joined ends the process.
    out.join();
    err.join();

    const std::string text = read_file(files->log);
    std::map<char, int> next{{'o', 0}, {'e', 0}};
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ASSERT_FALSE(line.empty());
        const char mark = line.front();
        // Checked before next[mark], which would add an unknown mark with 0.
        ASSERT_TRUE(next.contains(mark)) << line;
        // Each stream's lines arrive whole and in its own order.
        ASSERT_EQ(line, std::string(1, mark) + std::to_string(next[mark]) + std::string(500, mark));
        ++next[mark];
    }
    // start is one past the last line feed, so equality means no unfinished rest. The counts below
    // rule out lost lines.
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(next['o'], lines_per_stream);
    EXPECT_EQ(next['e'], lines_per_stream);
}

// /dev/full opens like other files but refuses writes with ENOSPC. There is nothing to read back:
// the test passes if the calls return without throwing.
TEST(DevRunLog, AFullDiskDropsLinesWithoutFailing) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    DevRunLog log{platform::UniqueFd(fd)};
    log.write_line("lost");
    log.write_line("lost too");
    DevRunLog closed{platform::UniqueFd()};
    closed.write_line("nowhere to go");
}

}  // namespace
}  // namespace kelvoranth::runner
