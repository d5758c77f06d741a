// What a run does besides logging, with fakes for the harness watch, the
// play session and the console-run log: the hook's place, the watch only
// while "Playing", the session's start and end records, the memory sampler's
// rule, and a fail marker stopping the program.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "launcher/workspace/workspace.h"
#include "runner/run_logged_impl.h"
#include "runner/runner.h"
#include "runner_fakes.h"
#include "support/temp_dir.h"

namespace kelvoranth::runner {
namespace {

namespace fs = std::filesystem;
using namespace testing_fakes;
using namespace std::chrono_literals;

// Runs short shell programs with fakes placed in the job and checks what the runner tells them and
// in which order. This helper puts the stage, the watch and the session into the job under one
// lock and releases it on return, before the runner needs it; a session left out clears the one in
// the job. The fakes that share an event list show the order of steps across threads, while the
// session's fields are read after the run. The tests of limits and peaks call record_run_start and
// record_run_end directly and start no child.
void set_up(const RunTarget& target, std::string stage, std::shared_ptr<jobs::HarnessWatch> watch,
            std::shared_ptr<jobs::PlaySession> session = nullptr) {
    auto job = *target.job->lock();
    job->stage = std::move(stage);
    job->harness_watch = std::move(watch);
    job->session = std::move(session);
}

// For an event that is not there this gives the list's size, one more than the last valid index.
std::size_t index_of(const std::vector<std::string>& events, std::string_view event) {
    return static_cast<std::size_t>(std::ranges::find(events, event) - events.begin());
}

TEST(RunnerHook, RunsFirstWithNoLockHeldThenTheWatchThenTheReaders) {
    const auto events = std::make_shared<Events>();
    RunTarget target = fresh_target();
    set_up(target, "Playing", std::make_shared<FakeWatch>(events));
    (*target.job->lock())->console_run_log = std::make_shared<FakeSink>(events);
    // Receives a copy of what the hook is given, so the process handle can still be checked after
    // the run has returned.
    StartedProgram seen;
    const RunOutcome outcome = run_logged_play(target, shell("echo early"), [&](const StartedProgram& program) {
        events->add("hook");
        seen = program;
        // The runner holds no lock now: taking the job's does not block.
        EXPECT_TRUE((*target.job->lock())->log.empty());
        // By the time the child has ended, a reader started before the hook
        // would have had its line.
        while (program.process && !program.process->has_ended()) std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(outcome) << outcome.error();
    const std::vector<std::string> all = events->all();
    // Five events are due: the hook, the start mark, the line at the sink, the same line at the
    // watch, and the exit. The assertion also guards the two index reads below.
    ASSERT_GE(all.size(), 5U);
    EXPECT_EQ(all[0], "hook");
    EXPECT_EQ(all[1], "mark_started");
    // Both events come from the same line: the console-run log gets it before the watch scans it.
    EXPECT_LT(index_of(all, "sink: early"), index_of(all, "scan: early"));
    EXPECT_EQ(events->count("record_exit exit code: 0"), 1U);
    ASSERT_TRUE(seen.process);
    // The number handed to the hook and the one in the process handle must name the same child.
    EXPECT_EQ(static_cast<pid_t>(seen.pid), seen.process->pid());
}

// A sink that looks at the job as the first line arrives.
class JobPeekingSink final : public jobs::LineSink {
public:
    // Keeps only a weak pointer. As the job owns the sink, a shared one would form a ring that
    // never gets freed.
    explicit JobPeekingSink(const jobs::SharedJob& job) : job_(job) {}
    void write_line(std::string_view) noexcept override {
        // The first lock turns the weak pointer into a shared one, the second takes the job's own
        // lock. This relies on the runner calling the sink without holding the job's lock.
        auto held = *job_.lock()->lock();
        if (!first_) first_ = held->pid.has_value() && held->child != nullptr;
    }
    // Stays empty until a line arrives and is not changed by later ones. Comparing it with true
    // therefore fails both when no line came and when the first came before the child was stored.
    std::optional<bool> first_;

private:
    std::weak_ptr<Guarded<jobs::Job>> job_;  // the job holds the sink
};

TEST(RunnerHook, StoppableStoresTheChildInTheJobBeforeAnyLineIsRead) {
    // Both ways of starting keep the same promise, so each runs against a fresh job.
    for (const auto instance : {&run_logged_stoppable, &run_logged_warm_up}) {
        RunTarget target = fresh_target();
        const auto sink = std::make_shared<JobPeekingSink>(target.job);
        (*target.job->lock())->console_run_log = sink;
        ASSERT_TRUE(instance(target, shell("echo hi")));
        EXPECT_EQ(sink->first_, true);
        const auto job = *target.job->lock();
        ASSERT_TRUE(job->child);
        EXPECT_EQ(job->pid, job->child->pid()) << "the caller clears both, not the runner";
    }
}

// A stage text and whether the watch takes part in it. The row "playing" in lower case shows that
// the comparison respects case.
struct WatchCase {
    const char* name;
    std::string stage;
    bool is_watched;
};

class HarnessWatchStage : public ::testing::TestWithParam<WatchCase> {};

TEST_P(HarnessWatchStage, TakesPartOnlyWhilePlaying) {
    testing::TempDir data;
    auto workspace = std::make_shared<workspace::Workspace>();
    // Points the workspace at the temp folder, so the run's record lands there and not in the
    // user's data.
    workspace->set_data_dir_override(data.path().string());
    const auto events = std::make_shared<Events>();
    RunTarget target = fresh_target();
    target.workspace = workspace;
    set_up(target, GetParam().stage, std::make_shared<FakeWatch>(events));
    {
        // The block ends before the run, because the runner has to take this lock itself.
        auto job = *target.job->lock();
        job->console_run = true;
        job->repo = "owner/game";
    }
    ASSERT_TRUE(run_logged(target, shell(R"(printf 'bad \377 byte\n')")));

    const std::vector<std::string> log = log_of(target);
    // Two entries: the notice that says where the output goes, and the child's line with its bad
    // byte replaced.
    ASSERT_EQ(log.size(), 2U);
    EXPECT_TRUE(log[0].starts_with("Developer run: the output goes to ")) << log[0];
    EXPECT_EQ(log[1], "bad \xEF\xBF\xBD byte");
    const auto writer = (*target.job->lock())->console_run_log;
    ASSERT_TRUE(writer) << "the record's writer stays in the job";
    const fs::path devrun = data.path() / "logs" / "devrun";
    std::string written;
    // The extension is checked because a record may have a run script beside its log. The child
    // prints one line, so the first line is the whole content.
    for (const auto& entry : fs::directory_iterator(devrun))
        if (entry.path().extension() == ".log") std::getline(std::ifstream(entry.path()), written);
    EXPECT_EQ(written, "bad \xEF\xBF\xBD byte");

    if (!GetParam().is_watched) {
        // Outside of "Playing" not even the file names reach the watch, though the log and the
        // record above were written as usual.
        EXPECT_TRUE(events->all().empty());
        return;
    }
    const std::vector<std::string> all = events->all();
    ASSERT_FALSE(all.empty());
    // The watch learns its files first, and their path begins with the record folder.
    EXPECT_TRUE(all[0].starts_with("set_run_files " + (devrun).string())) << all[0];
    EXPECT_EQ(events->count("mark_started"), 1U);
    EXPECT_EQ(events->count("scan: bad \xEF\xBF\xBD byte"), 1U);
    EXPECT_EQ(events->count("record_exit exit code: 0"), 1U);
}

INSTANTIATE_TEST_SUITE_P(Stages, HarnessWatchStage,
                         ::testing::Values(WatchCase{"playing", "Playing", true},
                                           WatchCase{"building", "Building the game", false},
                                           WatchCase{"lower_case", "playing", false}),
                         [](const ::testing::TestParamInfo<WatchCase>& row) { return std::string(row.param.name); });

TEST(RunnerSession, RecordsEachRunsStartAndEnd) {
    RunTarget target = fresh_target();
    auto session = std::make_shared<FakeSession>();
    // The telemetry is optional in the session, so the test has to create it before there is
    // anything to count in.
    session->telemetry.emplace();
    set_up(target, "Playing", nullptr, session);
    (*target.job->lock())->closed_by_launcher = true;

    // Two variables count as switches: QUASTEL_A and ZOVK_B. The lower-case quastel_c is set but
    // not counted, and removing QUASTEL_D sets nothing. All three that are set show up in run_env,
    // sorted without regard to case, since byte order would put ZOVK_B before quastel_c.
    platform::Command first = shell("echo 'frame 60 fps'; exit 3");
    first.set_env("QUASTEL_A", "1");
    first.set_env("ZOVK_B", "1");
    first.set_env("quastel_c", "1");
    first.remove_env("QUASTEL_D");
    EXPECT_EQ(error_of(run_logged(target, first)), "\"/bin/sh\" ended with exit code: 3");
    {
        const auto job = *target.job->lock();
        EXPECT_EQ(session->telemetry->switch_count, 2U);
        EXPECT_EQ(session->telemetry->launches.size(), 1U);
        EXPECT_TRUE(session->telemetry->started_at);
        EXPECT_EQ(job->run_env, (std::vector<std::pair<std::string, std::string>>{
                                    {"QUASTEL_A", "1"}, {"quastel_c", "1"}, {"ZOVK_B", "1"}}));
        EXPECT_EQ(job->run_args, first.args);
        EXPECT_EQ(session->exit_code, 3);
        // The mark made on the job before the run has moved to the session and is cleared in the
        // job. If it stayed, the next run would also count as ended by the launcher.
        EXPECT_TRUE(session->ended_by_launcher);
        EXPECT_FALSE(job->closed_by_launcher);
        EXPECT_EQ(session->ends, 1);
        EXPECT_EQ(session->fps_lines, std::vector<std::string>{"frame 60 fps"});
        EXPECT_EQ(session->runtime_lines, std::vector<std::string>{"frame 60 fps"});
        // The session's summary comes after the child's output, as one entry with a line feed
        // inside.
        EXPECT_EQ(job->log, (std::vector<std::string>{"frame 60 fps", "Average 60 fps\nLowest 30 fps"}));
    }
    const auto first_start = session->telemetry->started_at;

    // This run sets a single switch, fewer than the two of the run before, so the count must stay
    // at 2. The exit code 3 of the first run must be gone afterwards, since a signal ended this
    // one.
    platform::Command second = shell("kill -SEGV $$");
    second.set_env("ZOVK_B", "1");
    EXPECT_EQ(error_of(run_logged(target, second)), "\"/bin/sh\" ended with signal: 11 (SIGSEGV)");
    const auto job = *target.job->lock();
    EXPECT_EQ(session->telemetry->switch_count, 2U) << "the most of one run stays";
    EXPECT_EQ(session->telemetry->launches.size(), 2U);
    EXPECT_EQ(session->telemetry->started_at, first_start);
    EXPECT_FALSE(session->exit_code) << "a signal leaves no exit code";
    EXPECT_FALSE(session->ended_by_launcher);
    EXPECT_EQ(session->ends, 2);
}

TEST(RunnerSession, StartEntriesStopAtSixteenAndOnlySetSwitchesCount) {
    jobs::Job job;
    auto session = std::make_shared<FakeSession>();
    session->telemetry.emplace();
    job.session = session;
    platform::Command command = shell("true");
    command.set_env("ZOVK", "1");       // too short
    command.set_env("ZOVK_", "1");      // five bytes: counts
    command.set_env("xQUASTEL_", "1");  // not at the front
    const auto now = std::chrono::steady_clock::now();
    // Seventeen starts, one second apart, go to a list that takes sixteen. The recorded start must
    // remain that of run 0, whose offset is zero.
    for (int run = 0; run < 17; ++run) record_run_start(job, command, now + std::chrono::seconds(run));
    EXPECT_EQ(session->telemetry->launches.size(), telemetry::TelemetryScan::max_launches);
    EXPECT_EQ(session->telemetry->started_at, now);
    EXPECT_EQ(session->telemetry->switch_count, 1U);
}

// A peak already stored, a new sample, and the value that must remain; an absent one means not
// measured.
struct PeakCase {
    const char* name;
    std::optional<std::uint64_t> stored;
    std::optional<std::uint64_t> sampled;
    std::optional<std::uint64_t> kept;
};

class RunnerPeaks : public ::testing::TestWithParam<PeakCase> {};

TEST_P(RunnerPeaks, KeepTheLargerAndAMissingSampleChangesNothing) {
    jobs::Job job;
    auto session = std::make_shared<FakeSession>();
    job.session = session;
    session->peak_ram = GetParam().stored;
    session->peak_vram = GetParam().stored;
    // The same sample is passed for both kinds of memory, so one row checks both. The exit is a
    // plain code 0 without a signal.
    record_run_end(job, platform::ChildExit{0, std::nullopt}, {GetParam().sampled, GetParam().sampled});
    EXPECT_EQ(session->peak_ram, GetParam().kept);
    EXPECT_EQ(session->peak_vram, GetParam().kept);
}

// With 3 stored a sample of 5 gives 5; with 10 stored it leaves 10. A missing sample keeps the
// stored 7 and does not count as zero.
INSTANTIATE_TEST_SUITE_P(Folds, RunnerPeaks,
                         ::testing::Values(PeakCase{"first_sample", std::nullopt, 5, 5},
                                           PeakCase{"larger_sample", 3, 5, 5}, PeakCase{"smaller_sample", 10, 5, 10},
                                           PeakCase{"no_sample", 7, std::nullopt, 7},
                                           PeakCase{"neither", std::nullopt, std::nullopt, std::nullopt}),
                         [](const ::testing::TestParamInfo<PeakCase>& row) { return std::string(row.param.name); });

TEST(RunnerSession, MemoryIsSampledUnlessThroughARunner) {
    // Each round has its own job and session, so a peak from the first cannot show up in the
    // second.
    for (const bool through_runner : {false, true}) {
        RunTarget target = fresh_target();
        auto session = std::make_shared<FakeSession>();
        set_up(target, "Playing", nullptr, session);
        (*target.job->lock())->through_runner = through_runner;
        // The sampler looks as soon as its thread runs; a loaded machine can
        // start that thread late, so the sampled child stays well past it.
        ASSERT_TRUE(run_logged(target, shell(through_runner ? "sleep 0.5" : "sleep 3")));
        EXPECT_EQ(session->peak_ram.has_value(), !through_runner) << "through a runner: " << through_runner;
    }
}

TEST(RunnerHarness, FailMarkerLogsOnceThenTermThenKill) {
    // The watch gives its reason once the child has set its TERM trap.
    class ReadyWatch final : public jobs::HarnessWatch {
    public:
        explicit ReadyWatch(std::shared_ptr<Events> events) : events_(std::move(events)) {}
        void set_run_files(std::string_view, std::string_view) override {}
        void mark_started() override {}
        void scan_line(std::string_view line) override {
            // Lines are scanned on a different thread from the one that asks for a stop, hence the
            // atomic flag. The plain given_ is used in check_stop alone.
            if (line == "ready") ready_ = true;
        }
        std::optional<jobs::HarnessStop> check_stop() override {
            // Gives its reason once: after the first answer it returns nothing, however often it
            // is asked.
            if (!ready_ || given_) return std::nullopt;
            given_ = true;
            return jobs::HarnessStop::fail_marker;
        }
        void record_exit(const platform::ChildExit& exit, std::optional<std::uint64_t>,
                         std::optional<std::uint64_t>) override {
            events_->add(platform::exit_status_text(exit));
        }

    private:
        std::shared_ptr<Events> events_;
        std::atomic<bool> ready_{false};
        bool given_ = false;
    };
    const auto events = std::make_shared<Events>();
    RunTarget target = fresh_target();
    // The time between TERM and KILL, kept short because this child never ends by itself.
    target.harness_stop_grace = 300ms;
    set_up(target, "Playing", std::make_shared<ReadyWatch>(events));
    const RunOutcome outcome =
        run_logged(target, shell("trap 'echo got TERM' TERM; echo ready; while :; do sleep 0.1; done"));
    EXPECT_EQ(error_of(outcome), "\"/bin/sh\" ended with signal: 9 (SIGKILL)");
    const std::vector<std::string> log = log_of(target);
    EXPECT_EQ(std::ranges::count(log, "Test harness: stopping the program (a fail marker was seen)."), 1);
    // TERM goes to the group and to the leader itself, so it may see two.
    EXPECT_GE(std::ranges::count(log, "got TERM"), 1) << "TERM first, which the program survives";
    // This watch records nothing but the exit, so a single event means the exit was reported once,
    // with KILL as the final cause.
    EXPECT_EQ(events->all(), std::vector<std::string>{"signal: 9 (SIGKILL)"});
}

// Checks the wording for the two reasons that the fail marker test above does not cover.
TEST(RunnerHarness, StopLinesNameTheReason) {
    EXPECT_EQ(harness_stop_line(jobs::HarnessStop::timeout), "Test harness: stopping the program (its time is up).");
    EXPECT_EQ(harness_stop_line(jobs::HarnessStop::pass_marker),
              "Test harness: stopping the program (a pass marker was seen).");
}

}  // namespace
}  // namespace kelvoranth::runner
