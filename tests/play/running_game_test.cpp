// The record of a game that runs, against a real running process: the next
// play is refused only while that very process runs, and a record whose game
// has ended (or whose id now names another process) gives its session to the
// statistics.
#include "play/running_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <functional>
#include <limits>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/child_process.h"
#include "platform/process_identity.h"
#include "support/row_name.h"
#include "support/simulated_clock.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

constexpr std::string_view game_key = "git://example.invalid/owner/game";

struct RunningRecordCase {
    std::string_view name;
    std::int64_t tick_shift;  // added to the running process's start time
    bool other_program;
    bool runs;
    friend void PrintTo(const RunningRecordCase& c, std::ostream* os) { *os << c.name; }
};

class RunningGameRecord : public ::testing::TestWithParam<RunningRecordCase> {
protected:
    RunningGameRecord() {
        platform::Command sleeper;
        sleeper.program = "sleep";
        sleeper.args = {"600"};
        auto child =
            platform::start_child(sleeper, {platform::ChildStream::null_device, platform::ChildStream::null_device});
        if (child) pid_ = child->pid;
    }
    ~RunningGameRecord() override {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        (void)platform::wait_for_exit(pid_);
        platform::reap_child(pid_);
    }
    [[nodiscard]] fs::path data() const { return dir_.path() / "project"; }
    pid_t pid_ = -1;

private:
    testing::TempDir dir_;
};

TEST_P(RunningGameRecord, RefusesOnlyWhileThatVeryProcessRuns) {
    ASSERT_GT(pid_, 0);
    kv_test::SimulatedClock clock;
    const platform::ClockOverride at_start(clock);
    note_running_game(data(), pid_);
    ASSERT_TRUE(fs::exists(running_game_file(data())));

    // Rewritten as a later launcher might find it: the start an hour ago.
    const std::optional<platform::ProcessIdentity> identity = platform::process_identity(pid_);
    ASSERT_TRUE(identity);
    const std::uint64_t now = 1'700'000'000;
    const RunningGame record{pid_, identity->start_ticks + static_cast<std::uint64_t>(GetParam().tick_shift),
                             GetParam().other_program ? "/usr/bin/other-game" : identity->program.native(), now - 3600,
                             now - 600};
    std::ofstream(running_game_file(data()), std::ios::binary) << *json::store_compact(record);

    play_stats::PlayStatsStore stats;
    const auto settled = settle_running_game(data(), stats, game_key);
    auto guard = stats.lock();
    ASSERT_TRUE(guard);
    if (GetParam().runs) {
        ASSERT_FALSE(settled);
        EXPECT_EQ(settled.error(), "The game is still running from an earlier start (process " + std::to_string(pid_) +
                                       "): switch to it, or close it before playing again.");
        EXPECT_TRUE(fs::exists(running_game_file(data())));
        EXPECT_TRUE((*guard)->empty());
        return;
    }
    ASSERT_TRUE(settled) << settled.error();
    EXPECT_FALSE(fs::exists(running_game_file(data())));
    ASSERT_EQ((*guard)->count(std::string(game_key)), 1U);
    const play_stats::Record& entry = (*guard)->at(std::string(game_key));
    ASSERT_EQ(entry.sessions.size(), 1U);
    EXPECT_EQ(entry.sessions.front().at, now - 3600);
    EXPECT_EQ(entry.sessions.front().len, 3000U) << "up to when it was last seen running";
    EXPECT_EQ(entry.sessions.front().exit, records::ExitKind::unknown);
    EXPECT_EQ(entry.total_ms, 3'000'000U);
}

INSTANTIATE_TEST_SUITE_P(Records, RunningGameRecord,
                         ::testing::Values(RunningRecordCase{"the_recorded_process_runs", 0, false, true},
                                           RunningRecordCase{"its_id_names_a_later_process", 1, false, false},
                                           RunningRecordCase{"its_id_names_another_program", 0, true, false}),
                         kv_test::RowName{});

TEST(RunningGameRecordFile, EndsWithItsSessionAndNothingIsRecordedWithoutOne) {
    testing::TempDir dir;
    play_stats::PlayStatsStore stats;
    const auto nothing = settle_running_game(dir.path(), stats, game_key);
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(*nothing) << "no record, nothing to say";
    note_running_game(dir.path(), ::getpid());
    EXPECT_TRUE(fs::exists(running_game_file(dir.path())));
    forget_running_game(dir.path());
    EXPECT_FALSE(fs::exists(running_game_file(dir.path())));
    EXPECT_TRUE(settle_running_game(dir.path(), stats, game_key));
    auto guard = stats.lock();
    ASSERT_TRUE(guard);
    EXPECT_TRUE((*guard)->empty());
}

// A record the game itself could have planted in its data folder: none
// refuses the play, hangs it, or counts a session out of range; each is set
// aside with its line, and the play goes on.
TEST(RunningGameRecordFile, APlantedRecordIsSetAsideAndThePlayGoesOn) {
    kv_test::SimulatedClock clock;
    const platform::ClockOverride at_start(clock);
    const std::optional<platform::ProcessIdentity> kthreadd = platform::process_identity(2);
    const std::uint64_t now = 1'700'000'000;
    const auto record_text = [&](std::int64_t pid, std::uint64_t ticks, std::string program, std::uint64_t seen) {
        return *json::store_compact(RunningGame{pid, ticks, std::move(program), now - 10, seen});
    };
    struct Planted {
        std::string_view name;
        std::function<void(const fs::path&)> plant;
        std::string_view said;
    };
    const Planted cases[] = {
        {"a_process_not_ours",
         [&](const fs::path& file) {
             std::ofstream(file) << record_text(2, kthreadd ? kthreadd->start_ticks : 0, "", now);
         },
         "does not hold a record"},
        {"seen_at_the_end_of_time",
         [&](const fs::path& file) {
             std::ofstream(file) << record_text(999999, 1, "/usr/bin/game", std::numeric_limits<std::uint64_t>::max());
         },
         "does not hold a record"},
        {"a_fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "is not a regular file"},
        {"a_folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, "is a folder"},
        {"huge",
         [](const fs::path& file) {
             std::ofstream(file) << "{";
             fs::resize_file(file, std::uintmax_t{300} << 20);
         },
         "is larger than a record can be"},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        c.plant(running_game_file(dir.path()));
        play_stats::PlayStatsStore stats;
        const auto settled = settle_running_game(dir.path(), stats, game_key);
        ASSERT_TRUE(settled) << settled.error();
        ASSERT_TRUE(*settled);
        EXPECT_NE((*settled)->find(c.said), std::string::npos) << **settled;
        EXPECT_NE((*settled)->find("it was set aside as"), std::string::npos) << **settled;
        EXPECT_FALSE(fs::exists(fs::symlink_status(running_game_file(dir.path()))));
        auto guard = stats.lock();
        ASSERT_TRUE(guard);
        EXPECT_TRUE((*guard)->empty()) << "no session is counted from a record not ours";
    }
}

// Written aside and renamed: a link planted at the record's place or at the
// old fixed temporary name is replaced or left, never written through.
TEST(RunningGameRecordFile, ALinkPlantedAtTheRecordIsNeverWrittenThrough) {
    testing::TempDir dir;
    const fs::path outside = dir.path() / "outside.txt";
    std::ofstream(outside) << "the player's file";
    fs::create_directories(dir.path() / "project");
    fs::create_symlink(outside, running_game_file(dir.path() / "project"));
    fs::create_symlink(dir.path() / "made-through-a-link", dir.path() / "project" / "running-game.tmp");
    note_running_game(dir.path() / "project", ::getpid());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(running_game_file(dir.path() / "project"))));
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's file");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "made-through-a-link")));
}

// Wall time the test sets, real sleeps: the watch's own thread reads it.
class HandClock final : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(wall.load()));
    }
    std::chrono::steady_clock::time_point steady_now() const override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::nanoseconds duration) const override { std::this_thread::sleep_for(duration); }
    std::atomic<std::int64_t> wall{1'700'000'000};
};

std::optional<RunningGame> record_in(const fs::path& data) {
    std::ifstream in(running_game_file(data), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto record = json::read_text<RunningGame>(text);
    if (!record) return std::nullopt;
    return *record;
}

bool seen_becomes(const fs::path& data, std::uint64_t seen) {
    for (int i = 0; i < 2000; ++i) {
        if (const auto record = record_in(data); record && record->seen == seen) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// While the game runs its launcher keeps the record's last seen fresh; a
// launcher killed mid-play leaves it as last refreshed, so the session the
// next play records runs up to the last look, not to the start.
TEST(RunningGameWatchRefresh, KeepsTheLastSeenFreshSoAnUnseenEndCountsToTheLastLook) {
    platform::Command sleeper;
    sleeper.program = "sleep";
    sleeper.args = {"600"};
    auto game = platform::start_child(sleeper, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    ASSERT_TRUE(game) << game.error();
    testing::TempDir dir;
    const fs::path data = dir.path() / "project";
    HandClock clock;
    const platform::ClockOverride hand(clock);
    const std::uint64_t start = 1'700'000'000;
    {
        RunningGameWatch watch(data, std::chrono::milliseconds(20));
        watch.started(game->pid);
        ASSERT_TRUE(record_in(data));
        EXPECT_EQ(record_in(data)->at, start);
        clock.wall = static_cast<std::int64_t>(start + 25);
        EXPECT_TRUE(seen_becomes(data, start + 25));
        clock.wall = static_cast<std::int64_t>(start + 40);
        EXPECT_TRUE(seen_becomes(data, start + 40));
        // The launcher ends here without seeing the game end: its record stays.
    }
    ::kill(game->pid, SIGKILL);
    (void)platform::wait_for_exit(game->pid);
    platform::reap_child(game->pid);
    clock.wall = static_cast<std::int64_t>(start + 100);

    play_stats::PlayStatsStore stats;
    ASSERT_TRUE(settle_running_game(data, stats, game_key));
    auto guard = stats.lock();
    ASSERT_TRUE(guard);
    const play_stats::Record& entry = (*guard)->at(std::string(game_key));
    ASSERT_EQ(entry.sessions.size(), 1U);
    EXPECT_EQ(entry.sessions.front().len, 40U);
    EXPECT_EQ(entry.total_ms, 40'000U);
}

// The end of a play removes the record after the last refresh: none comes
// back, and a game that ended is not refreshed meanwhile.
TEST(RunningGameWatchRefresh, EndsBeforeTheRecordGoesAndNeverRefreshesAnEndedGame) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "project";
    HandClock clock;
    const platform::ClockOverride hand(clock);
    platform::Command quick;
    quick.program = "true";
    auto game = platform::start_child(quick, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    ASSERT_TRUE(game) << game.error();
    RunningGameWatch watch(data, std::chrono::milliseconds(5));
    // Held but not yet reaped the process may still show: its record, if
    // any, keeps its start as its last seen once it has gone.
    watch.started(game->pid);
    (void)platform::wait_for_exit(game->pid);
    platform::reap_child(game->pid);
    const std::optional<RunningGame> noted = record_in(data);
    clock.wall = clock.wall + 30;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (noted) {
        EXPECT_EQ(record_in(data)->seen, noted->seen) << "an ended game was seen running";
    }

    watch.started(::getpid());
    watch.ended();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(running_game_file(data)));
}

// A play's end wakes the refresher at once: with a day between refreshes the
// end still returns, the record gone, instead of waiting out the day.
TEST(RunningGameWatchRefresh, TheEndDoesNotWaitForTheNextRefresh) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "project";
    RunningGameWatch watch(data, std::chrono::hours(24));
    watch.started(::getpid());
    ASSERT_TRUE(record_in(data));
    watch.ended();
    EXPECT_FALSE(fs::exists(running_game_file(data)));
}

}  // namespace
}  // namespace kelvoranth::play
