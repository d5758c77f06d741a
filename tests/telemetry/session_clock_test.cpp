// The session clock over the shared store: a session's first start resets the
// last session's figures, restarts resume the clock, exits fold the running
// time in once.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "telemetry/session_clock.h"

namespace kelvoranth::play_stats {
namespace {

using namespace std::chrono_literals;

// Steady time moves only when the test says so.
class ManualClock final : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return {}; }
    std::chrono::steady_clock::time_point steady_now() const override { return now; }
    void sleep_for(std::chrono::nanoseconds) const override {}
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
};

Record entry_of(const PlayStatsStore& store, const std::string& key) { return (*store.lock())->at(key); }

class SessionClock : public ::testing::Test {
protected:
    ManualClock clock;
    platform::ClockOverride use{clock};
    PlayStatsStore store;
};

TEST_F(SessionClock, FirstSessionOfANewProjectStartsFromNothing) {
    begin_session(store, "owner/game");
    const Record entry = entry_of(store, "owner/game");
    EXPECT_EQ(entry.all_sessions, (records::FpsAverage{0, 0.0}));
    EXPECT_EQ(entry.started, clock.now);
    EXPECT_EQ(entry.total_ms, 0U);
}

TEST_F(SessionClock, BeginCarriesAnOlderAverageAndClearsOnlyTheLastSession) {
    Record older;
    older.total_ms = 7000;
    older.session_ms = 4000;
    older.samples = 10;
    older.mean_fps = 50.0;
    older.latest_fps = 48.0;
    older.without_exact_60 = {4, 40.0};
    older.readings = {{1.0, 50.0}};
    older.sessions.emplace_back();
    (*store.lock())->emplace("k", older);

    begin_session(store, "k");
    const Record entry = entry_of(store, "k");
    EXPECT_EQ(entry.all_sessions, (records::FpsAverage{10, 50.0}));
    EXPECT_EQ(entry.samples, 0U);
    EXPECT_EQ(entry.mean_fps.value(), 0.0);
    EXPECT_EQ(entry.session_ms, 0U);
    EXPECT_FALSE(entry.latest_fps);
    EXPECT_TRUE(entry.readings.empty());
    // What belongs to all sessions stays.
    EXPECT_EQ(entry.total_ms, 7000U);
    EXPECT_EQ(entry.without_exact_60, (records::FpsAverage{4, 40.0}));
    EXPECT_EQ(entry.sessions.size(), 1U);

    // A present average is not overwritten by the last session's figures.
    (*store.lock())->at("k").samples = 3;
    begin_session(store, "k");
    EXPECT_EQ(entry_of(store, "k").all_sessions, (records::FpsAverage{10, 50.0}));
}

TEST_F(SessionClock, ARestartResumesAndTheGapBetweenProcessesIsNotCounted) {
    begin_session(store, "k");
    clock.now += 90s;
    end_session(store, "k");
    end_session(store, "k");  // a second end changes nothing
    clock.now += 30s;         // no game process runs
    resume_session(store, "k");
    clock.now += 60s;
    end_session(store, "k");

    const Record entry = entry_of(store, "k");
    EXPECT_EQ(entry.session_ms, 150'000U);
    EXPECT_EQ(entry.total_ms, 150'000U);
    EXPECT_FALSE(entry.started);
}

TEST_F(SessionClock, ResumeNeitherRestartsARunningClockNorMakesAnEntry) {
    begin_session(store, "k");
    const auto first = clock.now;
    clock.now += 5s;
    resume_session(store, "k");
    EXPECT_EQ(entry_of(store, "k").started, first);

    resume_session(store, "other");
    end_session(store, "other");
    EXPECT_FALSE((*store.lock())->contains("other"));
}

}  // namespace
}  // namespace kelvoranth::play_stats
