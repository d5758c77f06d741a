// The harness run through the real job runner, play job and process runner,
// over an installed fake runtime whose game is a script each row writes: the
// verdict in the job, its file, and the job's log.
#include "devmode/harness/run.h"

#include <gtest/gtest.h>

#include <functional>

#include "devmode/harness/scenarios.h"
#include "play/play_bench.h"
#include "records/verdict_file.h"

namespace kelvoranth::harness {
namespace {

namespace fs = std::filesystem;
using play::testing_support::log_has;
using play::testing_support::log_text;
using play::testing_support::PlayTest;
using kv_test::write_text;

// Starts real Harness jobs on their own threads, over a fake runtime that runs a `game.sh` written
// by the test, and inspects the finished job. A scenario goes in through the job context; the
// verdict comes back in `harness_result` and, for runs that were judged, in a file under
// logs/harness. The table-driven test compares result, stop cause, reasons, stage and log for a
// range of endings. The remaining tests cover a player's stop, a missing program, a faulty
// scenario and the choice of crash patterns. A game script must be written before the job starts,
// and the job waited for before its result is read.
class HarnessRunTest : public PlayTest {
protected:
    // Puts the harness body into the slot for its job kind, so `run_job` reaches it through the
    // table as it would for another kind.
    HarnessRunTest() { services().bodies[static_cast<std::size_t>(jobs::KindId::Harness)] = harness_body; }

    // A Harness job as the starter makes it (a console run), on a thread of its own.
    jobs::SharedJob start_harness(const Scenario& scenario) {
        jobs::JobContext context;
        context.project.repo = repo;
        context.project.name = repo;
        context.kind.id = jobs::KindId::Harness;
        context.kind.scenario = scenario;
        context.settings = settings;
        context.job = jobs::make_job();
        if (auto held = context.job->lock()) {
            (*held)->running = true;
            (*held)->console_run = true;
            (*held)->repo = repo;
        }
        // New, empty tables for this job alone, so an update check or installed answer cached by
        // another run cannot influence it.
        context.update_checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
        context.installed_cache = std::make_shared<Guarded<std::map<std::string, jobs::InstalledAnswer, std::less<>>>>();
        context.services = std::make_shared<const jobs::JobServices>(services());
        // Takes its own handle on the job first, because the next line moves the context, and the
        // job pointer inside it, into the thread.
        jobs::SharedJob job = context.job;
        // The lambda is `mutable` so that its captured context can be moved on into `run_job`; in
        // a const lambda that would be a copy.
        threads_.emplace_back([context = std::move(context)]() mutable { jobs::run_job(std::move(context)); });
        return job;
    }
    jobs::Job run(const Scenario& scenario) { return wait(start_harness(scenario)); }

    void write_game(std::string_view script) { write_text(beside("game.sh"), script); }
    [[nodiscard]] fs::path crash_log() const { return ws().project_data_dir(repo) / "crashes" / "crashes.log"; }

    // Joins the job threads before the vector goes away, since destroying a joinable `std::thread`
    // terminates the program. It also runs before the base fixture's members, which the jobs may
    // use, are destroyed.
    ~HarnessRunTest() override {
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::vector<std::thread> threads_;
};

// Returns a copy that a row may alter. An unknown name gives a default scenario rather than a
// failure, so check the spelling when a row behaves oddly.
Scenario builtin_named(std::string_view name) {
    for (const Scenario& scenario : builtin_scenarios())
        if (scenario.name == name) return scenario;
    return {};
}

// Borrows the builtin factory for its defaults and then relabels the source, so the scenario
// passes for one written in the workspace.
Scenario made(std::string name, std::uint64_t timeout_s, std::uint64_t min_alive_s) {
    Scenario scenario = Scenario::builtin(std::move(name), "", timeout_s, min_alive_s);
    scenario.source = "workspace";
    return scenario;
}

struct RunCase {
    std::string name;
    Scenario scenario;
    std::string game;       // game.sh
    // When this is empty no exit-code file is written at all, and the fake runtime ends with 0.
    std::string exit_code;  // of the runtime's run; empty: 0
    VerdictResult result;
    // Empty when the program ended by itself and the harness did not have to stop it.
    std::optional<StopCause> stopped_by;
    // Only the beginnings are compared, because reasons go on with measured times that differ from
    // run to run.
    std::vector<std::string> reason_starts;
    // Further checks; `release` is the folder of the fake runtime and its records.
    std::function<void(const fs::path& release, const jobs::Job&, const Verdict&)> more;
};

class HarnessRun : public HarnessRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(HarnessRun, JudgesTheRunAndLeavesItsVerdict) {
    const RunCase& c = GetParam();
    write_game(c.game);
    if (!c.exit_code.empty()) write_text(beside("exit-code"), c.exit_code);
    // The crash log already has content before the run. Rows that do not add to it must not fail
    // for it, and the row that does must report just the new lines.
    write_text(crash_log(), "old line\n");

    const jobs::Job job = run(c.scenario);
    ASSERT_TRUE(job.harness_result.has_value()) << log_text(job);
    const Verdict& verdict = job.harness_result->verdict;
    EXPECT_EQ(verdict.result, c.result) << log_text(job);
    EXPECT_EQ(verdict.stopped_by, c.stopped_by);
    // An assertion, not an expectation, because the loop below indexes `verdict.reasons` by the
    // expected count.
    ASSERT_EQ(verdict.reasons.size(), c.reason_starts.size()) << log_text(job);
    for (std::size_t i = 0; i < c.reason_starts.size(); ++i)
        EXPECT_TRUE(verdict.reasons[i].starts_with(c.reason_starts[i])) << verdict.reasons[i];
    EXPECT_EQ(verdict.version, 1U);
    EXPECT_EQ(verdict.repo, "owner/game");
    EXPECT_EQ(verdict.scenario, c.scenario.name);
    EXPECT_TRUE(verdict.run_log.has_value()) << "a console run names its files";

    // The job's end wrote it, and it reads back the same.
    ASSERT_TRUE(job.harness_result->file.has_value()) << log_text(job);
    const fs::path file = *job.harness_result->file;
    EXPECT_EQ(file.parent_path(), ws().data_dir() / "logs" / "harness");
    EXPECT_TRUE(file.filename().string().starts_with("owner_game-"));
    // Reads the file back through the same folder and name that a later listing would use, so
    // writer and reader are checked together.
    const auto stored = read_verdict(file.parent_path(), file.filename().string());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->verdict.result, verdict.result);
    EXPECT_EQ(stored->verdict.reasons, verdict.reasons);

    const bool passed = c.result == VerdictResult::pass;
    // Anything but a pass marks the job as failed, so a failing scenario is visible without
    // opening the verdict.
    EXPECT_EQ(job.failed, !passed);
    EXPECT_EQ(job.stage, passed ? "Test harness: passed" : "Test harness: did not pass (see the verdict)");
    EXPECT_TRUE(log_has(job, passed ? "Test harness: PASS (" : "Test harness: FAIL (")) << log_text(job);
    for (const std::string& reason : verdict.reasons) EXPECT_TRUE(log_has(job, "\n  " + reason + "\n"));
    if (c.more) c.more(program().parent_path(), job, verdict);
}

std::vector<RunCase> run_cases() {
    Scenario smoke = builtin_named("smoke");
    smoke.env = {{"ZOVK_HARNESS_MARK", "seen"}};
    smoke.args = {"--harness-arg"};
    const std::string stays_up = "sleep 60\n";
    // Adds a fail marker that the runtime's own patterns contain too; the row expects a single
    // reason, so the duplicate must be merged.
    Scenario panicking = builtin_named("smoke");
    panicking.fail_markers = {"panicked at"};
    return {
        {"smoke_passes_on_the_first_frame",
         smoke,
         // One write, so the stop at the first pass marker cannot cut the lines after it.
         "echo \"$ZOVK_HARNESS_MARK\" > \"$(dirname \"$0\")/mark.txt\"\n"
         "printf 'first frame presented ms=1234\\nINFO quastel_gpu::host: 59.9 fps, 16.7 ms/frame\\n"
         "INFO quastel_gpu::host: 61.0 fps, 16.4 ms/frame\\n'\n" +
             stays_up,
         "",
         VerdictResult::pass,
         StopCause::pass_marker,
         {},
         [](const fs::path& release, const jobs::Job& job, const Verdict& verdict) {
             ASSERT_TRUE(verdict.frames.has_value());
             // The game reports 1234 ms, which is 1.234 s and is kept to one decimal as 1.2.
             EXPECT_EQ(verdict.frames->first_frame_s, 1.2);
             EXPECT_EQ(verdict.frames->readings, 2U);
             EXPECT_EQ(verdict.frames->fps_min, 59.9);
             // The mean of the two readings, (59.9 + 61.0) / 2 = 60.45, rounded to one decimal.
             EXPECT_EQ(verdict.frames->fps_avg, 60.5);
             EXPECT_EQ(verdict.frames->fps_max, 61.0);
             ASSERT_EQ(verdict.markers.size(), 1U);
             EXPECT_EQ(verdict.markers[0].pattern, "first frame presented");
             EXPECT_TRUE(log_has(job, "Test harness: scenario smoke (300 s at most, up for 0 s)."));
             EXPECT_TRUE(log_has(job, "Test harness: stopping the program (a pass marker was seen)."));
             EXPECT_EQ(kv_test::read_text(release / "mark.txt"), "seen\n") << "the scenario's switch";
             // The scenario's arguments must reach the runtime's command line, which the fake
             // records in calls.txt.
             EXPECT_NE(kv_test::read_text(release / "calls.txt").find(" --harness-arg"), std::string::npos);
         }},
        // The scenario's own "panicked at" and the runtime's are one fail marker.
        {"a_panic_fails_through_the_runtime_patterns",
         panicking,
         "echo \"thread 'main' panicked at src/main.rs:3:5\"\n" + stays_up,
         "",
         VerdictResult::fail,
         StopCause::fail_marker,
         {"Fail marker /panicked at/ at "},
         [](const fs::path&, const jobs::Job&, const Verdict& verdict) {
             // The time stands in the middle of the sentence, so the row checks the beginning and
             // this checks the end, with the matching output line quoted.
             EXPECT_TRUE(verdict.reasons[0].ends_with(" s: thread 'main' panicked at src/main.rs:3:5"));
             EXPECT_FALSE(verdict.frames.has_value());
         }},
        {"exit_3_after_staying_up",
         made("quick", 30, 1),
         "sleep 2\n",
         "3",
         VerdictResult::fail,
         std::nullopt,
         {"Ended with exit code 3 after "},
         [](const fs::path&, const jobs::Job&, const Verdict& verdict) {
             // The run sleeps for 2 s and needed to stay up for 1, so the exit code alone is what
             // fails it.
             EXPECT_EQ(verdict.exit_code, 3);
             EXPECT_GE(verdict.duration_s, 2.0);
         }},
        // Here the runner hands the watch the signal that ended the program.
        {"ended_by_a_signal",
         made("sig", 30, 0),
         "kill -KILL $PPID\n",
         "",
         VerdictResult::fail,
         std::nullopt,
         {"Ended by signal 9 after "},
         [](const fs::path&, const jobs::Job&, const Verdict& verdict) {
             // The script kills its parent, the runtime. Such an end has a signal and no exit
             // code; the two are not filled in together.
             EXPECT_EQ(verdict.signal, 9);
             EXPECT_FALSE(verdict.exit_code.has_value());
         }},
        {"a_grown_crash_log",
         made("plain", 30, 0),
         "printf 'boom one\\r\\n\\n  \\nboom two\\n' >> \"$(dirname \"$0\")/../../../data/owner_game/crashes/crashes.log\"\n",
         "",
         VerdictResult::fail,
         std::nullopt,
         {"crashes.log grew during the run."},
         [](const fs::path&, const jobs::Job&, const Verdict& verdict) {
             // A heading with the file's name, then the added lines without carriage returns or
             // blanks. The "old line" from before the run is absent.
             EXPECT_EQ(verdict.crashes, (std::vector<std::string>{"crashes/crashes.log:", "boom one", "boom two"}));
         }},
        {"two_seconds_without_pass_markers_pass_on_time",
         made("short", 2, 2),
         stays_up,
         "",
         VerdictResult::pass,
         StopCause::timeout,
         {},
         [](const fs::path&, const jobs::Job& job, const Verdict& verdict) {
             // The limit and the time to stay up are both 2 s and there is no pass marker, so
             // reaching the limit is the success and the timeout stop counts as a pass.
             EXPECT_GE(verdict.duration_s, 2.0);
             EXPECT_TRUE(log_has(job, "Test harness: stopping the program (its time is up)."));
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(RealPlayJob, HarnessRun, ::testing::ValuesIn(run_cases()),
                         [](const auto& row) { return row.param.name; });

// The project's archive program decides first, then the install record; with neither, the patterns
// apply by default.
TEST_F(HarnessRunTest, TheRuntimesCrashPatternsApplyToBuildsThatLookLikeIt) {
    jobs::JobContext context;
    context.project.repo = repo;
    context.services = std::make_shared<const jobs::JobServices>(services());
    EXPECT_TRUE(runtime_crash_patterns_apply(context)) << "no archive program and no install record";

    write_text(ws().target_dir(repo) / "torvelin-rust.json", R"({"executable":"release/game","quastel":false})");
    EXPECT_FALSE(runtime_crash_patterns_apply(context)) << "the record says it is no runtime";
    write_text(ws().target_dir(repo) / "torvelin-rust.json", R"({"executable":"release/quastel","quastel":true})");
    EXPECT_TRUE(runtime_crash_patterns_apply(context));

    // The record on disk still says it is the runtime, so this shows that the archive program's
    // name outranks it.
    context.project.archive_exe = *records::TextPath::from_text("build/game.exe");
    EXPECT_FALSE(runtime_crash_patterns_apply(context)) << "an archive program of another name";
    // The name is compared without its folder and without regard to case: "Quastel.exe" counts as
    // the runtime.
    context.project.archive_exe = *records::TextPath::from_text("build/Quastel.exe");
    EXPECT_TRUE(runtime_crash_patterns_apply(context));
}

TEST_F(HarnessRunTest, AStopMidRunIsAnErrorWhateverTheMarkersSaid) {
    // A pass marker seen, but the run must stay up longer: only the Stop ends it.
    write_game("echo ready\n: > \"$(dirname \"$0\")/started\"\nsleep 60\n");
    // The time to stay up equals the limit of 600 s, so seeing "ready" does not end the run and
    // the stop below finds it still going.
    Scenario scenario = made("long", 600, 600);
    scenario.pass_markers = {"ready"};
    const jobs::SharedJob running = start_harness(scenario);
    // The script creates this file after printing its marker. Waiting for it ensures that the stop
    // hits a running program and not one still starting.
    ASSERT_TRUE(wait_for_file(beside("started")));
    stop(running);
    const jobs::Job job = wait(running);
    ASSERT_TRUE(job.harness_result.has_value()) << log_text(job);
    EXPECT_EQ(job.harness_result->verdict.result, VerdictResult::error);
    EXPECT_EQ(job.harness_result->verdict.reasons, std::vector<std::string>{"Stopped by the player."});
    // A player's stop keeps the plain "Stopped" stage, not the "did not pass" text that a failed
    // verdict sets.
    EXPECT_EQ(job.stage, "Stopped");
    EXPECT_TRUE(log_has(job, "Test harness: ERROR ("));
}

TEST_F(HarnessRunTest, AnUninstalledProjectDidNotStart) {
    // With the executable gone the play job cannot launch, which is an error of the run and not a
    // failure of the game.
    fs::remove(program());
    const jobs::Job job = run(builtin_named("boot"));
    ASSERT_TRUE(job.harness_result.has_value()) << log_text(job);
    const Verdict& verdict = job.harness_result->verdict;
    EXPECT_EQ(verdict.result, VerdictResult::error);
    ASSERT_EQ(verdict.reasons.size(), 1U);
    EXPECT_TRUE(verdict.reasons[0].starts_with("The program did not start: ")) << verdict.reasons[0];
    EXPECT_TRUE(log_has(job, "ERROR: " + verdict.reasons[0]));
    // A program that did not start still gets a verdict file, in contrast to a faulty scenario.
    EXPECT_TRUE(job.harness_result->file.has_value());
}

TEST_F(HarnessRunTest, AFaultyScenarioStartsNothingAndLeavesNoVerdict) {
    Scenario scenario = made("bad", 30, 0);
    // An unclosed group is not a valid pattern. Markers are compiled before the launch, so the log
    // names the scenario, the marker and the reason.
    scenario.fail_markers = {"("};
    const jobs::Job job = run(scenario);
    EXPECT_FALSE(job.harness_result.has_value());
    EXPECT_TRUE(job.failed);
    EXPECT_TRUE(log_has(job, "ERROR: bad: marker \"(\": missing ): (")) << log_text(job);
    // The fake runtime writes calls.txt when it is run, so its absence shows that the program was
    // not started.
    EXPECT_FALSE(fs::exists(beside("calls.txt")));
    EXPECT_FALSE(fs::exists(ws().data_dir() / "logs" / "harness"));
}

}  // namespace
}  // namespace kelvoranth::harness
