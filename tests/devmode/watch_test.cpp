// The harness watch on a simulated clock: when it decides to stop a run, what
// it keeps of the lines it scans, and how it records the exit.
#include "devmode/harness/watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/simulated_clock.h"

namespace kelvoranth::harness {
namespace {

using namespace std::chrono_literals;

// Drives a harness watch through scripted events under a simulated clock and compares its stop
// decisions and the state it collects. The fixture's make puts the same marker texts into the
// scenario and, through compiled, into the patterns handed to the watch, so each text must be a
// pattern that compiles. Time moves only through the fixture's wait, which lets the tests probe a
// limit to the millisecond without sleeping. The table-driven part replays small step scripts and
// checks the stop cause; the later tests feed lines and exits directly and read the result from
// state().
std::vector<Marker> compiled(const std::vector<std::string>& texts) {
    std::vector<Marker> markers;
    for (const std::string& text : texts) markers.push_back(*compile_marker(text));
    return markers;
}

class WatchTest : public ::testing::Test {
protected:
    // With min_alive_s left at 0 a pass marker may stop the run at once, and the 300 s default
    // timeout stays out of the way of tests that advance the clock by only a few seconds.
    HarnessWatch make(std::vector<std::string> pass, std::vector<std::string> fail, std::uint64_t timeout_s = 300,
                      std::uint64_t min_alive_s = 0) {
        Scenario scenario = Scenario::builtin("t", "", timeout_s, min_alive_s);
        scenario.pass_markers = pass;
        scenario.fail_markers = fail;
        return HarnessWatch(scenario, compiled(pass), compiled(fail));
    }
    void wait(std::chrono::milliseconds duration) { clock_.sleep_for(duration); }

private:
    // Must stay declared before use_, which is built from it; destruction in reverse order then
    // ends the override while the clock still exists.
    kv_test::SimulatedClock clock_;
    platform::ClockOverride use_{clock_};
};

// ---- the stop decision, step by step ----------------------------------------

struct StopCase {
    std::string name;
    std::vector<std::string> pass;
    std::vector<std::string> fail;
    // Both limits are in seconds while the wait steps are in milliseconds: a timeout_s of 2 is
    // reached by "wait 1999" followed by "wait 1".
    std::uint64_t timeout_s;
    std::uint64_t min_alive_s;
    // "start", "wait <ms>", "line <text>", "exit", and "check <cause>" with
    // the cause expected ("-" for none).
    std::vector<std::string> steps;
};

class WatchTable : public WatchTest, public ::testing::WithParamInterface<StopCase> {};

// Turns the decision into the word a "check" step spells out, so that expected and actual compare
// as plain strings.
std::string cause_name(std::optional<StopCause> cause) {
    if (!cause) return "-";
    switch (*cause) {
        case StopCause::timeout: return "timeout";
        case StopCause::pass_marker: return "pass_marker";
        case StopCause::fail_marker: return "fail_marker";
    }
    // Reached only by a value outside the enumerators above; "?" is no cause used in the table, so
    // the check fails visibly.
    return "?";
}

TEST_P(WatchTable, DecidesAtMostOnceBetweenStartAndExit) {
    const StopCase& c = GetParam();
    // One watch lives through all the steps, so a check uses up the decision: in the first case
    // "check pass_marker" is followed by "check -".
    HarnessWatch watch = make(c.pass, c.fail, c.timeout_s, c.min_alive_s);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const std::string& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step);
        if (step == "start") {
            watch.mark_started();
        } else if (step == "exit") {
            watch.record_exit(platform::ChildExit{0, std::nullopt}, std::nullopt, std::nullopt);
        } else if (step.starts_with("wait ")) {
            // The prefix "wait " has five characters and so has "line ", but "check " has six,
            // hence the different substr offsets.
            wait(std::chrono::milliseconds(std::stoll(step.substr(5))));
        } else if (step.starts_with("line ")) {
            watch.scan_line(step.substr(5));
        } else if (step.starts_with("check ")) {
            EXPECT_EQ(cause_name(watch.check_stop()), step.substr(6));
        } else {
            // FAIL also leaves the test body, so a mistyped step cannot be skipped and let the
            // case pass.
            FAIL() << "unknown step";
        }
    }
}

// The waits add up to one millisecond short of a limit and then reach it. In the first case 5000 +
// 54999 = 59999 ms gives no stop and one more gives pass_marker at 60 s, counted from the start
// and not from the line. In the second-start case 6000 + 3999 = 9999 ms shows that the timeout of
// 10 s still runs from the first start.
INSTANTIATE_TEST_SUITE_P(
    Clock, WatchTable,
    ::testing::Values(
        StopCase{"pass_waits_for_min_alive",
                 {"ready"},
                 {},
                 300,
                 60,
                 {"start", "wait 5000", "line ready", "check -", "wait 54999", "check -", "wait 1", "check pass_marker",
                  "check -"}},
        StopCase{
            "pass_without_min_alive_stops_at_once", {"ready"}, {}, 300, 0, {"start", "line ready", "check pass_marker"}},
        StopCase{"fail_wins_over_a_pass_past_min_alive",
                 {"ready"},
                 {"panic"},
                 300,
                 10,
                 {"start", "line ready", "wait 20000", "line panic", "check fail_marker"}},
        StopCase{"fail_before_the_start_stops_once_started",
                 {},
                 {"panic"},
                 300,
                 0,
                 {"line panic", "check -", "start", "check fail_marker"}},
        StopCase{"time_is_up_at_the_timeout",
                 {},
                 {},
                 2,
                 0,
                 {"start", "wait 1999", "check -", "wait 1", "check timeout", "wait 5000", "check -"}},
        StopCase{"a_pass_marker_without_markers_counts_for_nothing",
                 {},
                 {},
                 2,
                 0,
                 {"start", "line ready", "check -", "wait 2000", "check timeout"}},
        StopCase{"nothing_after_the_exit",
                 {},
                 {"panic"},
                 2,
                 0,
                 {"start", "line panic", "exit", "check -", "wait 5000", "check -"}},
        StopCase{"a_second_start_forgets_the_exit_but_not_the_time",
                 {},
                 {},
                 10,
                 0,
                 {"start", "wait 6000", "exit", "start", "wait 3999", "check -", "wait 1", "check timeout"}},
        StopCase{"only_the_first_pass_marker_line_counts",
                 {"one", "two"},
                 {},
                 300,
                 30,
                 {"start", "line two", "wait 30000", "line one", "check pass_marker"}}),
    [](const auto& row) { return row.param.name; });

// ---- what a scan keeps -------------------------------------------------------

TEST_F(WatchTest, TwoFailPatternsOnOneLineGiveTwoLinesAndTwoHitsUpToTwentyEach) {
    // Both patterns match inside "panicked", since the dot in "pan.c" takes the i; one line
    // therefore yields one entry for each pattern, in pattern order.
    HarnessWatch watch = make({"ready"}, {"panic", "pan.c"});
    watch.mark_started();
    // 12300 ms shows the two precisions: the text line says "12 s", while the hit keeps 12.3.
    wait(12300ms);
    watch.scan_line("thread main panicked");
    WatchState state = watch.state();
    EXPECT_EQ(state.fail_lines, (std::vector<std::string>{"/panic/ at 12 s: thread main panicked",
                                                          "/pan.c/ at 12 s: thread main panicked"}));
    ASSERT_EQ(state.markers.size(), 2U);
    EXPECT_EQ(state.markers[1], (MarkerHit{"fail", "pan.c", "thread main panicked", 12.3}));

    // Ten lines with two patterns each add 20 candidates to the 2 already kept, so both lists must
    // stop at the limit.
    for (int i = 0; i < 10; ++i) watch.scan_line("panic again");
    watch.scan_line("ready");  // the shared limit of hits is reached
    state = watch.state();
    EXPECT_EQ(state.fail_lines.size(), kept_watch_entries);
    EXPECT_EQ(state.markers.size(), kept_watch_entries);
    // The pass is noted although its hit finds no room in the list, so a full list cannot hide a
    // pass from the stop decision.
    EXPECT_TRUE(state.pass_seen);
    EXPECT_EQ(state.markers.back().kind, "fail");
}

TEST_F(WatchTest, HitsAreClippedAndEscapesStrippedBeforeMatching) {
    // The anchors make this match only if the colour codes are gone before the pattern is tried.
    HarnessWatch watch = make({"^ready$"}, {});
    watch.scan_line("\x1b[32mready\x1b[0m");
    HarnessWatch long_lines = make({}, {"x"});
    // The blanks around the 500 characters go first, so the 300 kept are all x, and the ellipsis
    // marks the cut.
    long_lines.scan_line("  " + std::string(500, 'x') + "  ");
    WatchState state = watch.state();
    ASSERT_EQ(state.markers.size(), 1U);
    EXPECT_EQ(state.markers[0], (MarkerHit{"pass", "^ready$", "ready", 0.0}));
    const MarkerHit hit = long_lines.state().markers.at(0);
    EXPECT_EQ(hit.line, std::string(300, 'x') + "\u2026");
    // U+3000, the ideographic space, takes three bytes in UTF-8, so trimming has to know more than
    // ASCII blanks.
    EXPECT_EQ(clip_line(" \u3000 trimmed\t "), "trimmed");
}

TEST_F(WatchTest, ABacktrackingPatternOnAMegabyteLineStaysLinear) {
    // Nested repeats let a backtracking matcher split a run of a's in exponentially many ways
    // before it gives up at the "!"; the test would then not finish.
    HarnessWatch watch = make({}, {"(a+)+$"});
    watch.scan_line(std::string(1 << 20, 'a') + "!");
    EXPECT_TRUE(watch.state().fail_lines.empty());
    watch.scan_line(std::string(1 << 20, 'a'));
    EXPECT_EQ(watch.state().fail_lines.size(), 1U);
}

TEST_F(WatchTest, FrameRatesAndTheFirstFrameComeFromTheRuntimesLines) {
    HarnessWatch watch = make({}, {});
    // Without a number after "ms=" the time stays unset and a later line can still supply it.
    watch.scan_line("first frame presented ms=");
    EXPECT_FALSE(watch.state().first_frame_s.has_value());
    // The 99 stands before the phrase and is ignored; the 1234 after it is read despite the
    // trailing "ms" and becomes 1.234 s. The next line's 5 comes too late to replace it.
    watch.scan_line("ms=99 first frame presented after startup ms=1234ms");
    watch.scan_line("first frame presented ms=5");
    watch.scan_line("INFO quastel_gpu::host: 59.9 fps, 16.7 ms/frame");
    watch.scan_line("INFO quastel_gpu::host: 61.0 fps, 16.4 ms/frame");
    const WatchState state = watch.state();
    EXPECT_EQ(state.first_frame_s, 1.234);
    EXPECT_EQ(state.readings, 2U);
    EXPECT_EQ(state.fps_min, 59.9);
    EXPECT_EQ(state.fps_max, 61.0);
    // 59.9 + 61.0 is a rounded floating-point sum, hence the tolerant comparison; the minimum and
    // maximum are readings taken over unchanged.
    EXPECT_DOUBLE_EQ(state.fps_sum, 120.9);
}

TEST_F(WatchTest, TheExitKeepsTheLargerPeaksAndTheRunFilesTheLatest) {
    HarnessWatch watch = make({}, {});
    watch.record_exit(platform::ChildExit{0, std::nullopt}, std::nullopt, 7);
    EXPECT_EQ(watch.state().ended_after_s, 0.0);  // never started
    watch.mark_started();
    wait(2500ms);
    // A missing peak leaves the earlier one alone: the 7 from the first exit survives, and 100
    // fills the RAM peak that had none.
    watch.record_exit(platform::ChildExit{std::nullopt, 9}, 100, std::nullopt);
    watch.set_run_files("old.log", "old.sh");
    watch.set_run_files("run.log", "run.sh");
    WatchState state = watch.state();
    EXPECT_EQ(state.peak_ram_bytes, 100U);
    EXPECT_EQ(state.peak_vram_bytes, 7U);
    EXPECT_EQ(state.ended_after_s, 2.5);
    EXPECT_EQ(state.exit, (platform::ChildExit{std::nullopt, 9}));
    EXPECT_EQ(state.run_log, "run.log");
    EXPECT_EQ(state.run_script, "run.sh");

    // Each peak is compared by itself: 50 does not lower the 100, while 70 replaces the 7.
    watch.record_exit(platform::ChildExit{0, std::nullopt}, 50, 70);
    state = watch.state();
    EXPECT_EQ(state.peak_ram_bytes, 100U);
    EXPECT_EQ(state.peak_vram_bytes, 70U);
}

}  // namespace
}  // namespace kelvoranth::harness
