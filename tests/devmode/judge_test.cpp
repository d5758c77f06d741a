// The judgement of a run from what its watch recorded, one row per rule, and
// the crash-log excerpt over real files.
#include "devmode/harness/judge.h"

#include <gtest/gtest.h>

#include "devmode/harness/crash_logs.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::harness {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fixed start time, so durations in these tests come from arithmetic and not from a running
// clock.
const std::chrono::steady_clock::time_point t0{std::chrono::hours(5)};

// Builds the watch of a run that started at `t0` and has a recorded exit. The callers set either
// `code` or `signal` and leave the other empty; `stopped_by` keeps its default, so the harness is
// not named as the one that ended the run.
WatchState ended(std::optional<int> code, std::optional<int> signal, double after_s) {
    WatchState state;
    state.started = t0;
    state.ended_after_s = after_s;
    state.exit = platform::ChildExit{code, signal};
    return state;
}

// One row of the rule table. `name` becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct JudgeCase {
    std::string name;
    std::vector<std::string> pass_markers;
    std::uint64_t min_alive_s;
    WatchState watch;
    RunFacts facts;
    VerdictResult result;
    std::vector<std::string> reasons;
};

class JudgeTable : public ::testing::TestWithParam<JudgeCase> {};

// Every row shares a 60 s time limit and is judged 61 s after the start. That judging time shows
// only in the row without a recorded end, because the others carry their own `ended_after_s`.
TEST_P(JudgeTable, TheFirstRuleThatAppliesDecides) {
    const JudgeCase& c = GetParam();
    Scenario scenario = Scenario::builtin("t", "", 60, c.min_alive_s);
    scenario.pass_markers = c.pass_markers;
    const Verdict verdict = judge_run(scenario, c.watch, c.facts, t0 + 61s, {});
    EXPECT_EQ(verdict.result, c.result);
    // Compares the whole list, so a missing, extra or reordered reason fails the row.
    EXPECT_EQ(verdict.reasons, c.reasons);
}

std::vector<JudgeCase> judge_cases() {
    const std::vector<std::string> marker{"ready"};
    // Ends after 5 s, far below the 60 s minimum its row asks for, so only the seen marker can
    // make that row pass.
    WatchState passed_then_clean = ended(0, std::nullopt, 5.0);
    passed_then_clean.pass_seen = true;
    // A run ended at the time limit carries signal 15 as its exit. The row without markers still
    // expects a pass, so the signal must not count against a run that has a stop cause.
    WatchState timed_out;
    timed_out.started = t0;
    timed_out.stopped_by = StopCause::timeout;
    timed_out.exit = platform::ChildExit{std::nullopt, 15};
    timed_out.ended_after_s = 60.2;
    // The copy keeps signal 15 and the 60.2 s, yet its rows expect no reason about the signal or
    // the time limit: the fail lines speak for the run.
    WatchState failed_twice = timed_out;
    failed_twice.stopped_by = StopCause::fail_marker;
    failed_twice.fail_lines = {"/a/ at 3 s: a b", "/b/ at 3 s: a b"};
    WatchState running;  // no exit recorded: timed until now
    running.started = t0;
    RunFacts stopped;
    stopped.stop_requested = true;
    RunFacts refused;
    refused.play_failure = "this project is not installed yet: press Install";
    // A single excerpt entry is enough for the crash reason, which is a fixed sentence and does
    // not quote the entry.
    RunFacts crashed;
    crashed.crashes = {"crashes/crashes.log:"};
    // The rows set up competing facts to pin down which rule wins. A requested stop beats two fail
    // lines and gives an error, not a fail. Some rules add up instead: signal 11 after 4.6 s gives
    // both the signal and the too-short reason, and exit code 3 with an unseen marker gives two
    // reasons as well. Reasons show whole seconds, rounded to the nearest, so 5.4 and 4.6 both
    // read "5 s".
    return {
        {"stop_wins_over_fail_lines", {}, 0, failed_twice, stopped, VerdictResult::error, {"Stopped by the player."}},
        {"never_started_with_the_plays_text",
         {},
         0,
         WatchState{},
         refused,
         VerdictResult::error,
         {"The program did not start: this project is not installed yet: press Install"}},
        {"never_started_without_a_text",
         {},
         0,
         WatchState{},
         RunFacts{},
         VerdictResult::error,
         {"The program did not start."}},
        {"timeout_without_markers_passes", {}, 60, timed_out, RunFacts{}, VerdictResult::pass, {}},
        {"timeout_with_markers_unseen",
         marker,
         0,
         timed_out,
         RunFacts{},
         VerdictResult::fail,
         {"No pass marker within 60 s."}},
        {"fail_lines_then_the_crash_log",
         {},
         0,
         failed_twice,
         crashed,
         VerdictResult::fail,
         {"Fail marker /a/ at 3 s: a b", "Fail marker /b/ at 3 s: a b", "crashes.log grew during the run."}},
        {"clean_exit_after_a_pass_marker_skips_min_alive", marker, 60, passed_then_clean, RunFacts{}, VerdictResult::pass, {}},
        {"clean_exit_too_soon_without_markers",
         {},
         60,
         ended(0, std::nullopt, 5.4),
         RunFacts{},
         VerdictResult::fail,
         {"Ended after 5 s, before the 60 s it must stay up."}},
        {"exit_3_long_enough",
         {},
         10,
         ended(3, std::nullopt, 30.0),
         RunFacts{},
         VerdictResult::fail,
         {"Ended with exit code 3 after 30 s."}},
        {"exit_3_with_markers_unseen",
         marker,
         10,
         ended(3, std::nullopt, 30.0),
         RunFacts{},
         VerdictResult::fail,
         {"Ended with exit code 3 after 30 s.", "Ended without a pass marker."}},
        {"ended_by_a_signal",
         {},
         60,
         ended(std::nullopt, 11, 4.6),
         RunFacts{},
         VerdictResult::fail,
         {"Ended by signal 11 after 5 s.", "Ended after 5 s, before the 60 s it must stay up."}},
        {"no_exit_recorded", {}, 0, running, RunFacts{}, VerdictResult::fail, {"Ended with exit code unknown after 61 s."}},
    };
}

INSTANTIATE_TEST_SUITE_P(Rules, JudgeTable, ::testing::ValuesIn(judge_cases()),
                         [](const auto& row) { return row.param.name; });

TEST(JudgeFill, CopiesTheWatchAndRoundsToTenths) {
    Scenario scenario = Scenario::builtin("soak", "", 600, 600);
    // 600.25 lies halfway between two tenths and is expected to round up to 600.3.
    WatchState watch = ended(0, std::nullopt, 600.25);
    watch.stopped_by = StopCause::timeout;
    watch.readings = 3;
    // The average is the sum over the readings: 180.1 / 3 = 60.03, which rounds to 60.0. The
    // lowest, 59.94, becomes 59.9 and the highest, 60.16, becomes 60.2.
    watch.fps_sum = 180.1;
    watch.fps_min = 59.94;
    watch.fps_max = 60.16;
    watch.peak_ram_bytes = 1024;
    watch.run_log = "logs/devrun/owner_game-20261201T000000Z.log";
    RunFacts facts;
    facts.repo = "owner/game";
    facts.commit = "abc123";
    // The steady time passed here equals the start, so the 600.3 s can only come from
    // `ended_after_s`. The wall-clock time serves `finished_at` alone, as seconds since the epoch.
    const Verdict verdict = judge_run(scenario, watch, facts, t0,
                                      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
    EXPECT_EQ(verdict.result, VerdictResult::pass);
    EXPECT_EQ(verdict.duration_s, 600.3);
    EXPECT_EQ(verdict.finished_at, 1'800'000'000U);
    EXPECT_EQ(verdict.exit_code, 0);
    EXPECT_EQ(verdict.stopped_by, StopCause::timeout);
    ASSERT_TRUE(verdict.frames.has_value());
    EXPECT_EQ(*verdict.frames, (Frames{3, 59.9, 60.0, 60.2, std::nullopt}));
    EXPECT_EQ(verdict.peak_ram_bytes, 1024U);
    EXPECT_EQ(verdict.run_log, watch.run_log);
    EXPECT_EQ(verdict.commit, "abc123");
    EXPECT_EQ(verdict_log_lines(verdict), std::vector<std::string>{"Test harness: PASS (600.3 s)."});

    // Without readings there is nothing to average, so the three rates stay empty and the count is
    // 0; the first-frame time alone is enough for `frames` to exist. The same run lasts 60 s of
    // the required 600 s, which also shows the log form of a failure: a headline, then each reason
    // indented by two spaces.
    WatchState first_frame_only = ended(0, std::nullopt, 60.0);
    first_frame_only.first_frame_s = 1.25;
    const Verdict whole = judge_run(scenario, first_frame_only, facts, t0, {});
    EXPECT_EQ(whole.frames, (Frames{0, std::nullopt, std::nullopt, std::nullopt, 1.3}));
    EXPECT_EQ(verdict_log_lines(whole),
              (std::vector<std::string>{"Test harness: FAIL (60 s).",
                                        "  Ended after 60 s, before the 600 s it must stay up."}));
    // With neither a reading nor a first frame, `frames` itself is absent.
    EXPECT_FALSE(judge_run(scenario, ended(0, std::nullopt, 1.0), facts, t0, {}).frames.has_value());
}

// ---- crash logs --------------------------------------------------------------

TEST(CrashLogs, SizesOfSubfoldersOnlyAndTheGrownTailsInNameOrder) {
    const testing::TempDir temp;
    const fs::path folder = temp.path();
    kv_test::write_text(folder / "old" / "crashes.log", std::string(10, 'x'));
    kv_test::write_text(folder / "crashes.log", "not in a sub-folder");
    kv_test::write_text(folder / "empty" / "other.log", "x");
    fs::create_directories(folder / "real");
    kv_test::write_text(folder / "real" / "crashes.log", "r\n");
    // Must be skipped; followed, the link would list the log in "real" a second time as "linked".
    fs::create_directory_symlink(folder / "real", folder / "linked");
    const CrashLogSizes before = crash_log_sizes(folder);
    EXPECT_EQ(before, (CrashLogSizes{{"old", 10}, {"real", 2}}));
    EXPECT_TRUE(crash_log_sizes(folder / "missing").empty());

    // "old" grows to 200,000 bytes: read from 200,000 − 65,536 = 134,464.
    std::string grown(10, 'x');
    // The x and y bytes fill exactly 134,464 bytes, so the read begins at the line feed before
    // "first kept". What remains of the cut line is empty and leaves no entry.
    grown += std::string(134'464 - 10, 'y') + "\nfirst kept\n";
    grown += std::string(200'000 - grown.size() - 1, 'z') + "\n";
    kv_test::write_text(folder / "old" / "crashes.log", grown);
    // "new" did not exist before: read from 0; blank lines are skipped.
    kv_test::write_text(folder / "new" / "crashes.log", "  \r\n panic here \r\n\n");
    const CrashLogSizes after = crash_log_sizes(folder);
    const std::vector<std::string> excerpt = crash_excerpt(folder, before, after);
    // Two headers and three lines. "real" did not grow, so it gets no header.
    ASSERT_EQ(excerpt.size(), 5U);
    EXPECT_EQ(excerpt[0], "new/crashes.log:");
    EXPECT_EQ(excerpt[1], "panic here");
    EXPECT_EQ(excerpt[2], "old/crashes.log:");
    EXPECT_EQ(excerpt[3], "first kept");
    // A line longer than 300 characters is cut there and marked with an ellipsis.
    EXPECT_EQ(excerpt[4], std::string(300, 'z') + "\u2026");
}

TEST(CrashLogs, KeepsTheLastFortyEntriesAndAHeaderForAnUnreadableLog) {
    const testing::TempDir temp;
    const fs::path folder = temp.path();
    CrashLogSizes before;
    for (const char* name : {"a", "b", "c"}) {
        std::string lines;
        for (int i = 0; i < 20; ++i) lines += std::string(name) + std::to_string(i) + "\n";
        kv_test::write_text(folder / name / "crashes.log", lines);
    }
    // `before` is empty, so each log is read from its start: three headers and 60 lines make 63
    // entries. Keeping 40 drops the first 23, which are the 21 of "a", then the header of "b" and
    // "b0".
    const std::vector<std::string> excerpt = crash_excerpt(folder, before, crash_log_sizes(folder));
    ASSERT_EQ(excerpt.size(), kept_crash_entries);
    EXPECT_EQ(excerpt.front(), "b1") << "the first header and lines are gone";
    // "b1" to "b19" fill places 0 to 18, so the header of "c" lands at 19.
    EXPECT_EQ(excerpt[19], "c/crashes.log:");
    EXPECT_EQ(excerpt.back(), "c19");

    // Sizes that say it grew, but the file is gone by the time it is read.
    EXPECT_EQ(crash_excerpt(folder, {}, {{"gone", 5}}), std::vector<std::string>{"gone/crashes.log:"});
}

}  // namespace
}  // namespace kelvoranth::harness
