// The play-statistics store through a play session: readings into the
// running means, a reset, an older record without its all-sessions mean,
// play time across a restart on the clock seam, the kept sessions, and the
// end-of-run summary texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "telemetry/play_stats_session.h"
#include "telemetry/session_clock.h"
#include "telemetry/store_records.h"
#include "telemetry_test_support.h"

namespace kelvoranth::play_stats {
namespace {

using namespace std::chrono_literals;
using telemetry::testing::ManualClock;

// Plays sessions against a real store under a clock moved by hand, feeding log lines in and
// reading the record back. A session starts by preparing the store's entry and then making the
// session object; readings go through that object, ending it folds the running time into the
// entry, and resuming starts the clock again. The summary texts are built last, from what the
// ended session left. std::to_string writes six decimals, so a made-up line reads 60.000000 fps.
std::string reading(double fps) { return "quastel_gpu::host: " + std::to_string(fps) + " fps, 16.6 ms/frame"; }

class StoreSessions : public ::testing::Test {
protected:
    // Must stay above the override, which refers to it and has to be destroyed before it.
    ManualClock clock;
    platform::ClockOverride use{clock};
    PlayStatsStore store;
    const std::string key = "owner/game";

    // The entry is prepared first, because readings and times go into an entry that already
    // exists. Calling this again on the same store starts the next session and clears the last
    // one's figures.
    std::unique_ptr<PlayStatsSession> begin() {
        begin_session(store, key);
        return std::make_unique<PlayStatsSession>(store, key, 1'700'000'000);
    }
    // Returns a copy, so a test can compare states from before and after a step. It throws if the
    // key has no entry yet.
    [[nodiscard]] Record entry() const { return (*store.lock())->at(key); }
};

TEST_F(StoreSessions, ReadingsFeedTheRunningMeans) {
    const auto session = begin();
    for (const double fps : {60.0, 60.0, 45.0}) record_fps_line(*session, reading(fps));
    record_fps_line(*session, "quastel_gpu::host: first frame presented ms=10");  // not a reading
    const Record e = entry();
    EXPECT_EQ(e.samples, 3U);
    // (60 + 60 + 45) / 3 = 55. The mean without exact 60 leaves out both readings of 60 and so
    // rests on 45 alone.
    EXPECT_EQ(e.mean_fps.value(), 55.0);
    EXPECT_EQ(e.all_sessions, (records::FpsAverage{3, 55.0}));
    EXPECT_EQ(e.without_exact_60, (records::FpsAverage{1, 45.0}));
    EXPECT_EQ(e.latest_fps, 45.0);
    EXPECT_EQ(e.readings.size(), 3U);
    EXPECT_EQ(personal_average(e, true), 55.0);
    EXPECT_EQ(personal_average(e, false), 45.0);
}

// The runner hands its lines over in batches: a batch leaves the record as
// its lines one by one would, readings among other lines, and no reading
// in a batch leaves it untouched.
TEST_F(StoreSessions, ABatchOfLinesReadsAsItsLinesOneByOne) {
    // A line from another module and an empty line stand between the readings, to show that they
    // do not end the batch or count as samples.
    const std::vector<std::string> lines{reading(60.0), "quastel_core::stream: chunk 3 loaded", reading(45.0), "",
                                         reading(30.5)};
    const auto session = begin();
    record_fps_lines(*session, std::vector<std::string>{"no reading here", "nor here"});
    EXPECT_EQ(entry().readings.size(), 0U);
    record_fps_lines(*session, lines);
    const Record batched = entry();
    // Stops the clock of the first store's session; the copy to compare has already been taken.
    end_session(*session);

    // A second store, so that the line-by-line run starts from an empty record and not from the
    // batch's means.
    PlayStatsStore other;
    begin_session(other, key);
    const PlayStatsSession one_by_one(other, key, 1'700'000'000);
    for (const std::string& line : lines) record_fps_line(one_by_one, line);
    const Record single = (*other.lock())->at(key);
    EXPECT_EQ(batched.samples, 3U);
    EXPECT_EQ(batched.samples, single.samples);
    EXPECT_EQ(batched.mean_fps, single.mean_fps);
    EXPECT_EQ(batched.all_sessions, single.all_sessions);
    EXPECT_EQ(batched.without_exact_60, single.without_exact_60);
    EXPECT_EQ(batched.latest_fps, single.latest_fps);
    EXPECT_EQ(batched.readings, single.readings);
}

TEST_F(StoreSessions, AResetClearsOnlyThePersonalMeans) {
    const auto session = begin();
    for (const double fps : {60.0, 60.0, 45.0}) record_fps_line(*session, reading(fps));
    clock.now += 5s;
    end_session(*session);
    // Gives the record a kept session, so that the comparison after the reset has something to
    // lose.
    append_session(store, key, records::SessionRecord{});
    const Record before = entry();

    reset_project(store, key);
    Record after = entry();
    EXPECT_FALSE(personal_average(after, true));
    EXPECT_FALSE(personal_average(after, false));
    EXPECT_EQ(after.all_sessions, (records::FpsAverage{0, 0.0})) << "present, not absent";
    EXPECT_EQ(after.samples, before.samples);
    EXPECT_EQ(after.mean_fps, before.mean_fps);
    EXPECT_EQ(after.total_ms, before.total_ms);
    EXPECT_EQ(after.sessions, before.sessions);

    record_fps_line(*session, reading(30.0));
    after = entry();
    // Both means now come from this one reading. Had the reset kept the old sums, the first would
    // be (165 + 30) / 4 = 48.75.
    EXPECT_EQ(personal_average(after, true), 30.0);
    EXPECT_EQ(personal_average(after, false), 30.0);

    reset_project(store, "owner/other");  // no entry: nothing happens
    EXPECT_FALSE(store.lock().value()->contains("owner/other"));
    EXPECT_TRUE(session_records(store, "owner/other").empty());
}

TEST_F(StoreSessions, AnOlderRecordWithoutItsAllSessionsMean) {
    Record older;
    older.samples = 10;
    older.mean_fps = 50.0;
    (*store.lock())->emplace(key, older);
    EXPECT_EQ(personal_average(entry(), true), 50.0) << "the last session's mean stands in";
    // The older record cannot tell which of its samples were exactly 60, so nothing stands in for
    // this mean.
    EXPECT_FALSE(personal_average(entry(), false));

    const auto session = begin();
    EXPECT_EQ(entry().all_sessions, (records::FpsAverage{10, 50.0}));
    record_fps_line(*session, reading(61.0));
    // The older mean enters with its weight: (10 × 50 + 61) / 11 = 51.
    EXPECT_EQ(entry().all_sessions, (records::FpsAverage{11, 51.0}));
    // The count of the session itself starts again from nothing, while the one for all sessions
    // goes on from 10.
    EXPECT_EQ(entry().samples, 1U);
}

TEST_F(StoreSessions, PlayTimeCountsAcrossARestart) {
    const std::uint64_t total_before = 7000;
    Record older;
    older.total_ms = total_before;
    (*store.lock())->emplace(key, older);

    const auto session = begin();
    clock.now += 90s;
    end_session(*session);  // the first game process exits
    end_session(*session);  // a second end in a row changes nothing
    clock.now += 30s;       // between the two processes: not play time
    resume_session(store, key);
    record_fps_line(*session, reading(60.0));
    clock.now += 60s;
    end_session(*session);

    const Record e = entry();
    // 90 s and 60 s; the 30 s without a process are in neither this figure nor the total.
    EXPECT_EQ(e.session_ms, 150000U);
    EXPECT_EQ(e.total_ms, total_before + 150000U);
    ASSERT_EQ(e.readings.size(), 1U);
    // A reading's time continues from the play time before the restart. If it began again at zero,
    // later readings would seem to belong to the first two minutes.
    EXPECT_GE(e.readings[0].first, 90.0) << "the first reading after the restart";
    // 150 s reads 2m, since seconds are dropped from a minute on. The only reading lies before the
    // two-minute mark, so the whole session is used.
    EXPECT_EQ(summary_lines(*session),
              "Session playtime 2m · 60.0 FPS average across 1 renderer readings\n"
              "Frame rate (whole session, shorter than 2 min, 1 readings): average 60.0, median 60.0, 5% low 60.0, "
              "1% low 60.0 · time in each band: 60+ 100%");
}

TEST_F(StoreSessions, DroppingTheSessionEndsItsRunningTime) {
    {
        // Never ended by a call: leaving the block destroys the session object, and that must stop
        // the clock and add the 42 s.
        const auto session = begin();
        clock.now += 42s;
    }
    EXPECT_EQ(entry().session_ms, 42000U);
    EXPECT_FALSE(entry().started);
}

TEST_F(StoreSessions, TheTwentyFirstSessionDropsTheOldest) {
    begin_session(store, key);
    for (std::uint64_t at = 1; at <= 21; ++at) {
        records::SessionRecord record;
        record.at = at;
        append_session(store, key, record);
    }
    const std::vector<records::SessionRecord> kept = session_records(store, key);
    ASSERT_EQ(kept.size(), 20U);
    // Records keep the order in which they were added, so the one marked 1 at the front was the
    // one to go.
    EXPECT_EQ(kept.front().at, 2U);
    EXPECT_EQ(kept.back().at, 21U);
    append_session(store, "owner/none", records::SessionRecord{});
    EXPECT_TRUE(session_records(store, "owner/none").empty()) << "a key without an entry gets nothing";
}

TEST_F(StoreSessions, SummaryTexts) {
    const auto session = begin();
    clock.now += 3min;
    end_session(*session);
    EXPECT_EQ(summary_lines(*session), "Session playtime 3m · FPS unavailable (no renderer readings)");

    // The earlier session object is still alive here. It has been ended, so its destruction at the
    // end of the test adds no time.
    const auto next = begin();
    for (const double fps : {61.0, 40.0, 25.0}) record_fps_line(*next, reading(fps));
    end_session(*next);
    // The shares in the text add up to 99: unlike the stored band shares, they do not hand out the
    // missing point.
    EXPECT_EQ(summary_lines(*next),
              "Session playtime <1s · 42.0 FPS average across 3 renderer readings\n"
              "Frame rate (whole session, shorter than 2 min, 3 readings): average 42.0, median 40.0, 5% low 25.0, "
              "1% low 25.0 · time in each band: 60+ 33%, 30-60 33%, 20-30 33%");

    // Readings from two minutes on make up the bucket.
    const auto late = begin();
    // Read at time 0, before the two-minute mark. It counts in the average of the first line, (20
    // + 59 + 58) / 3 = 45.7, but not in the second, where (59 + 58) / 2 = 58.5.
    record_fps_line(*late, reading(20.0));
    clock.now += 130s;
    for (const double fps : {59.0, 58.0}) record_fps_line(*late, reading(fps));
    end_session(*late);
    EXPECT_EQ(summary_lines(*late),
              "Session playtime 2m · 45.7 FPS average across 3 renderer readings\n"
              "Frame rate (after the first 2 min, 2 readings): average 58.5, median 58.5, 5% low 58.0, 1% low 58.0 · "
              "time in each band: 30-60 100%");
}

}  // namespace
}  // namespace kelvoranth::play_stats
