// The job's stop against what a stoppable run started: a tree that ignores
// TERM, and a leader that ended at once while a program it left behind
// holds the output open. Both end through the stop the dispatcher uses, and
// nothing of them is left running. A plain run is stopped the same way, and
// a job asked to stop starts no program.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "launcher/jobs/job_stop.h"
#include "platform/stop_programs.h"
#include "runner/runner.h"
#include "runner_fakes.h"

namespace kelvoranth::runner {
namespace {

namespace fs = std::filesystem;
using namespace testing_fakes;
using namespace std::chrono_literals;

template <class Check>
bool soon(Check check) {
    for (int i = 0; i < 20000; ++i) {
        if (check()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return check();
}

// Processes of process group `group` that still run (zombies waiting for
// their reaper do not count).
std::vector<pid_t> running_in_group(pid_t group) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(it->path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        long parent = 0, member_group = 0;
        if (fields >> state >> parent >> member_group && member_group == group && state != 'Z')
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

struct StopCase {
    const char* name;
    std::string script;  // prints the id of the program it leaves running first
    bool leader_ends_first;
    std::string expected;
};

class StoppableRun : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppableRun, TheJobsStopEndsEverythingItStarted) {
    RunTarget target = fresh_target();
    RunOutcome outcome;
    std::thread run([&] { outcome = run_logged_stoppable(target, shell(GetParam().script)); });

    std::shared_ptr<const platform::HeldProcess> child;
    std::optional<platform::HeldProcess> leftover;
    ASSERT_TRUE(soon([&] {
        auto job = *target.job->lock();
        child = job->child;
        if (!child || job->log.empty()) return false;
        leftover = platform::HeldProcess::hold(static_cast<pid_t>(std::stol(std::string(job->log.front()))));
        return true;
    }));
    ASSERT_TRUE(leftover);
    if (GetParam().leader_ends_first) {
        ASSERT_TRUE(soon([&] { return child->has_ended(); }));
    }

    // What the dispatcher's stop does with the job's child.
    platform::stop_process_tree_blocking(*child, 200ms);
    run.join();

    EXPECT_EQ(error_of(outcome), GetParam().expected);
    EXPECT_TRUE(soon([&] { return leftover->has_ended(); }));
    EXPECT_TRUE(soon([&] { return running_in_group(child->pid()).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, StoppableRun,
    ::testing::Values(StopCase{"ignores_term", "trap '' TERM; sleep 60 & echo $!; wait", false,
                               "\"/bin/sh\" ended with signal: 9 (SIGKILL)"},
                      StopCase{"leftover_holds_the_output", "sleep 30 & echo $!", true, "(success)"}),
    [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

struct PlainStopCase {
    const char* name;
    bool stop_before_the_start;
    std::string expected;
};

class PlainRunStop : public ::testing::TestWithParam<PlainStopCase> {};

// A run without a hook of its own (git, cargo, a tool) is the job's running
// program while it runs, so the job's stop reaches it at any step; once the
// stop was asked, the job starts nothing more.
TEST_P(PlainRunStop, TheJobsStopReachesItOrNothingStarts) {
    RunTarget target = fresh_target();
    if (GetParam().stop_before_the_start) {
        ASSERT_TRUE(jobs::mark_stop_requested(*target.job));
    }
    RunOutcome outcome;
    std::thread run([&] { outcome = run_logged(target, shell("sleep 60 & echo $!; wait")); });

    pid_t group = 0;
    if (!GetParam().stop_before_the_start) {
        ASSERT_TRUE(soon([&] {
            auto job = *target.job->lock();
            return job->running_program && !job->log.empty();
        }));
        auto programs = jobs::mark_stop_requested(*target.job);
        ASSERT_TRUE(programs);
        ASSERT_EQ(programs->size(), 1U);
        group = programs->front()->pid();
        platform::stop_process_tree_blocking(*programs->front(), 5s);
    }
    run.join();

    EXPECT_EQ(error_of(outcome), GetParam().expected);
    EXPECT_FALSE((*target.job->lock())->running_program) << "the ended run is still the job's program";
    if (GetParam().stop_before_the_start) {
        EXPECT_TRUE(log_of(target).empty()) << "something ran";
        return;
    }
    EXPECT_TRUE(soon([&] { return running_in_group(group).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PlainRunStop,
    ::testing::Values(
        PlainStopCase{"asked_during_the_run", false, "\"/bin/sh\" ended with signal: 15 (SIGTERM)"},
        PlainStopCase{"asked_before_the_start", true, "\"/bin/sh\" was not started: the job was asked to stop"}),
    [](const ::testing::TestParamInfo<PlainStopCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::runner
