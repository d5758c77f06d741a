// The shared play-statistics store and the copy of a record with the running
// play time folded in.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <stdexcept>

#include "launcher/play_stats/play_stats_store.h"
#include "platform/clock.h"

namespace kelvoranth::play_stats {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;

// Checks that copying a record adds the running time to the copy and leaves the original alone,
// and that handles to one store share its records and its broken state. The copy takes the present
// instant as an argument, so its cases need no clock. The snapshot reads the clock itself, so its
// test puts a stepping clock in place first. All instants are counted from one fixed start.
constexpr Instant start{std::chrono::hours(5)};
constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();

struct CloneCase {
    const char* name;
    std::uint64_t total_ms;
    std::optional<Instant> started;
    Instant now;
    std::uint64_t expected_total;
    std::uint64_t expected_session;
    // GoogleTest finds this by argument lookup and prints the case's name in a failure instead of
    // the bytes of the struct.
    friend void PrintTo(const CloneCase& c, std::ostream* os) { *os << c.name; }
};

class CloneRecord : public ::testing::TestWithParam<CloneCase> {};

std::string case_name(const ::testing::TestParamInfo<CloneCase>& param) { return param.param.name; }

TEST_P(CloneRecord, FoldsTheRunningTimeIntoTheCopyOnly) {
    const CloneCase& c = GetParam();
    Record record;
    record.total_ms = c.total_ms;
    // The same in each case, so an expected session time is 100 plus the time that ran.
    record.session_ms = 100;
    record.started = c.started;
    record.readings = {{1.0, 60.0}};
    record.sessions.resize(3);
    record.sessions[0].at = 1;
    const Record before = record;

    const Record copy = clone_record(record, c.now);
    EXPECT_EQ(copy.total_ms, c.expected_total);
    EXPECT_EQ(copy.session_ms, c.expected_session);
    EXPECT_FALSE(copy.started);
    EXPECT_EQ(copy.readings, record.readings);
    EXPECT_EQ(copy.sessions, record.sessions);
    EXPECT_EQ(record, before);
}

// In the running case 2500.999999 ms count as 2500, giving 3500 and 2600. A clock that stands
// before the start adds nothing. In the last case 50 ms on top of max - 10 would wrap round to 39,
// so the total stops at max while the session still gets its 50.
INSTANTIATE_TEST_SUITE_P(
    Runs, CloneRecord,
    ::testing::Values(CloneCase{"idle", 1000, std::nullopt, start, 1000, 100},
                      // Whole milliseconds, rounded down.
                      CloneCase{"running", 1000, start, start + milliseconds(2500) + nanoseconds(999'999), 3500, 2600},
                      CloneCase{"clock_before_start", 1000, start, start - milliseconds(5), 1000, 100},
                      CloneCase{"saturates", max - 10, start, start + milliseconds(50), max, 150}),
    case_name);

class SteppingClock : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return {}; }
    std::chrono::steady_clock::time_point steady_now() const override {
        // Moves on at each call, so two records stamped by separate readings of the clock would
        // differ by a second.
        now_ += milliseconds(1000);
        return now_;
    }
    void sleep_for(nanoseconds) const override {}

private:
    mutable Instant now_{start};
};

// One instant for the whole copy, so the records agree with each other.
TEST(PlayStatsStore, SnapshotCopiesEveryRecordAtOneInstant) {
    const SteppingClock clock;
    // Declared after the clock it refers to, so it is destroyed first.
    const platform::ClockOverride use(clock);
    Record running;
    running.started = start;
    const PlayStatsStore store(RecordMap{{"a", running}, {"b", running}, {"c", Record{}}});
    const auto copy = store.snapshot();
    ASSERT_TRUE(copy);
    // One second for both: a second clock reading would have given one of them 2000.
    EXPECT_EQ(copy->at("a").total_ms, 1000U);
    EXPECT_EQ(copy->at("b").total_ms, 1000U);
    EXPECT_EQ(copy->at("c").total_ms, 0U);
    auto guard = store.lock();
    ASSERT_TRUE(guard);
    EXPECT_TRUE((**guard).at("a").started);
}

TEST(PlayStatsStore, CopiesShareOneStoreThatOutlivesTheFirstHolder) {
    // Held in an optional so that the first handle can be destroyed in the middle of the test.
    std::optional<PlayStatsStore> settings_handle{PlayStatsStore{}};
    const PlayStatsStore play_thread_handle = *settings_handle;
    EXPECT_TRUE(play_thread_handle.shares_with(*settings_handle));
    EXPECT_FALSE(play_thread_handle.shares_with(PlayStatsStore{}));
    {
        // The inner block releases this lock before the handle is dropped and the other handle
        // locks the store.
        auto guard = settings_handle->lock();
        ASSERT_TRUE(guard);
        (**guard)["k"].samples = 3;
    }
    settings_handle.reset();
    auto guard = play_thread_handle.lock();
    ASSERT_TRUE(guard);
    EXPECT_EQ((**guard).at("k").samples, 3U);
}

TEST(PlayStatsStore, HolderFailingWhileLockedBreaksTheStoreForEveryHandle) {
    const PlayStatsStore store;
    const PlayStatsStore other = store;
    try {
        auto guard = store.lock();
        ASSERT_TRUE(guard);
        (**guard)["k"].total_ms = 1;
        // Thrown while the guard is alive, so the guard is destroyed during unwinding; that is
        // what marks the store as broken.
        throw std::runtime_error("a play thread failed midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(other.lock());
    EXPECT_FALSE(other.snapshot());
}

}  // namespace
}  // namespace kelvoranth::play_stats
