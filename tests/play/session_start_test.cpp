// What a game start records: the process in the job, the play session at the
// first start with the project's statistics entry, one more start and a
// resumed clock later, and a stop that was asked for before the game existed.
#include "play/session_start.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "play/manual_clock.h"
#include "play/play_stats_session.h"
#include "telemetry/session_clock.h"
#include "telemetry/telemetry_scan.h"

namespace kelvoranth::play {
namespace {

using namespace std::chrono_literals;

class OpenPlaySession : public ::testing::Test {
protected:
    ManualClock clock;
    platform::ClockOverride use{clock};
    play_stats::PlayStatsStore store;
    jobs::SharedJob job = jobs::make_job();
    void SetUp() override { (*job->lock())->play_stats = store; }
    [[nodiscard]] std::shared_ptr<StatsPlaySession> session() const {
        return std::dynamic_pointer_cast<StatsPlaySession>((*job->lock())->session);
    }
};

TEST_F(OpenPlaySession, TheFirstStartOpensTheSessionWithTheJobsTelemetry) {
    const telemetry::TelemetryScan fresh = telemetry::fresh_scan("game", "QUASTEL_X=1", "nvidia", std::nullopt, nullptr);
    open_play_session(job, "Owner/Game", {4321, nullptr}, fresh);

    const auto opened = session();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->stats().key(), "owner/game");
    EXPECT_EQ(opened->stats().launches(), 1U);
    EXPECT_EQ(opened->stats().started_at(), 1'700'000'000U);
    EXPECT_EQ(opened->telemetry, fresh);
    EXPECT_TRUE(opened->stats().store().shares_with(store));
    EXPECT_FALSE(opened->exit_code);
    {
        auto held = *job->lock();
        EXPECT_EQ(held->pid, 4321);
        EXPECT_FALSE(held->play_stats);  // taken out at the first start
    }
    const play_stats::Record entry = (*store.lock())->at("owner/game");
    EXPECT_EQ(entry.started, clock.now);
    EXPECT_EQ(entry.all_sessions, (records::FpsAverage{0, 0.0}));
}

TEST_F(OpenPlaySession, ARestartCountsAStartAndKeepsTheSessionsTime) {
    open_play_session(job, "owner/game", {1, nullptr}, telemetry::TelemetryScan{});
    clock.now += 90s;
    session()->end_session();  // the first process exits
    clock.now += 10s;
    // Letter case alone does not make another project.
    open_play_session(job, "OWNER/game", {2, nullptr});
    clock.now += 60s;
    session()->end_session();

    const auto opened = session();
    EXPECT_EQ(opened->stats().launches(), 2U);
    EXPECT_TRUE(opened->telemetry);  // the first start's record stays
    EXPECT_EQ((*job->lock())->pid, 2);
    const play_stats::Record entry = (*store.lock())->at("owner/game");
    EXPECT_EQ(entry.session_ms, 150'000U);
    EXPECT_EQ(store.lock().value()->size(), 1U);
}

TEST_F(OpenPlaySession, WithoutAStatisticsHandleOnlyTheProcessIsRecorded) {
    (*job->lock())->play_stats.reset();
    open_play_session(job, "owner/game", {77, nullptr}, telemetry::TelemetryScan{});
    auto held = *job->lock();
    EXPECT_FALSE(held->session);
    EXPECT_EQ(held->pid, 77);
    EXPECT_TRUE((*store.lock())->empty());
}

// A stop asked for while the game was still starting (after the runner
// started it, before the session opened) ends it as soon as it exists,
// through the process the job holds.
TEST(OpenPlaySessionStop, APendingStopEndsTheNewProcess) {
    const runner::RunTarget target{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}};
    platform::Command command;
    command.program = "/bin/sleep";
    command.args = {"30"};
    const runner::RunOutcome outcome =
        runner::run_logged_play(target, command, [&](const runner::StartedProgram& started) {
            (*target.job->lock())->stop_requested = true;
            open_play_session(target.job, "owner/game", started);
        });
    ASSERT_FALSE(outcome);
    EXPECT_NE(outcome.error().find("signal: 15"), std::string::npos) << outcome.error();
    EXPECT_TRUE((*target.job->lock())->child);
}

}  // namespace
}  // namespace kelvoranth::play
