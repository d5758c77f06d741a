// `stop` on the main job: the flag, and the end of the job's program group
// (TERM first, KILL after the delay for one that ignores TERM). Until the
// process runner records the programs jobs start, the test records its own
// child in the job.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

#include "actions/close_jobs.h"
#include "actions/dispatch/dispatch_bench.h"

extern char** environ;

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

// Our child in a process group of its own, running `script` under sh.
pid_t spawn_group_leader(const std::string& script) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    std::string sh = "/bin/sh", dash_c = "-c", body = script;
    char* argv[] = {sh.data(), dash_c.data(), body.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return failed == 0 ? pid : -1;
}

std::optional<pid_t> read_pid_file(const std::filesystem::path& file) {
    for (int i = 0; i < 60000; ++i) {
        std::ifstream in(file);
        long pid = 0;
        if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// The signal that ended our child; -1 when it still ran after 20 s (then it
// is killed here, so the test never hangs).
int ending_signal(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 20000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool ends_soon(const platform::HeldProcess& process) {
    for (int i = 0; i < 20000; ++i) {
        if (process.has_ended()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct StopCase {
    const char* name;
    bool ignores_term;
    int expected_signal;
};

class StopMainJob : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopMainJob, EndsTheWholeGroupTermThenKill) {
    ActBench bench;
    bench.services.stop_grace = std::chrono::milliseconds(200);
    const auto pid_file = bench.bench().root() / "grandchild.pid";
    // The grandchild is started after the trap, so it ignores TERM too.
    const std::string script = std::string(GetParam().ignores_term ? "trap '' TERM; " : "") + "sleep 60 & echo $! > '" +
                               pid_file.string() + "'; wait";
    const pid_t leader = spawn_group_leader(script);
    ASSERT_GT(leader, 0);
    const auto grandchild_pid = read_pid_file(pid_file);
    ASSERT_TRUE(grandchild_pid);
    const auto grandchild = platform::HeldProcess::hold(*grandchild_pid);
    ASSERT_TRUE(grandchild);

    bench.with_state([&](state::LauncherState& s) {
        auto main = s.main_job->lock();
        (*main)->running = true;
        (*main)->child = std::make_shared<const platform::HeldProcess>(*platform::HeldProcess::hold(leader));
    });
    EXPECT_EQ(bench.act(R"({"type":"stop"})"), "null");
    bench.with_state([](const state::LauncherState& s) { EXPECT_TRUE((*s.main_job->lock())->stop_requested); });

    EXPECT_EQ(ending_signal(leader), GetParam().expected_signal);
    EXPECT_TRUE(ends_soon(*grandchild)) << "the group ends, not only its leader";
    bench.with_state([](state::LauncherState& s) { (*s.main_job->lock())->running = false; });
}

INSTANTIATE_TEST_SUITE_P(
    Children, StopMainJob,
    ::testing::Values(StopCase{"obeys_term", false, SIGTERM}, StopCase{"ignores_term", true, SIGKILL}),
    [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

TEST(StopMainJob, WithoutAProgramOnlyMarksTheJob) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"stop"})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        auto main = s.main_job->lock();
        EXPECT_TRUE((*main)->stop_requested);
        EXPECT_FALSE((*main)->child);
    });
}

// Closing the window: a build is stopped as Stop stops it, with its line;
// a game that plays is left to the player; the queue starts nothing more.
TEST(CloseWindow, StopsEveryJobButAGameThatPlays) {
    ActBench bench;
    const pid_t build_program = spawn_group_leader("sleep 60");
    const pid_t game_program = spawn_group_leader("sleep 60");
    ASSERT_GT(build_program, 0);
    ASSERT_GT(game_program, 0);
    const auto build_held = std::make_shared<const platform::HeldProcess>(*platform::HeldProcess::hold(build_program));
    const auto game_held = std::make_shared<const platform::HeldProcess>(*platform::HeldProcess::hold(game_program));
    const jobs::SharedJob build = jobs::make_job();
    std::vector<jobs::SharedJob> asked;
    bench.with_state([&](state::LauncherState& s) {
        if (auto held = build->lock()) {
            (*held)->running = true;
            (*held)->stoppable = true;
            (*held)->running_program = build_held;
        }
        s.active_builds["owner_game"] = build;
        if (auto main = s.main_job->lock()) {
            (*main)->running = true;
            (*main)->child = game_held;
            (*main)->running_program = game_held;
            (*main)->outliving_program = game_held;
        }
        s.bulk = state::BulkRun{};
        asked = stop_jobs_at_close(s, std::chrono::milliseconds(200));
        EXPECT_FALSE(s.bulk) << "the queue would start its next build after the close";
    });
    EXPECT_EQ(asked, std::vector<jobs::SharedJob>{build});
    EXPECT_EQ(ending_signal(build_program), SIGTERM);
    EXPECT_FALSE(wait_for_jobs_to_end(asked, std::chrono::milliseconds(100))) << "the build's record still runs";
    if (auto held = build->lock()) {
        EXPECT_TRUE((*held)->stop_requested);
        EXPECT_EQ((*held)->log.copy_from().back(), closed_window_line);
        (*held)->running = false;
    }
    EXPECT_TRUE(wait_for_jobs_to_end(asked, std::chrono::milliseconds(0)));

    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(game_held->has_ended()) << "the close ended the game";
    bench.with_state([](state::LauncherState& s) {
        auto main = s.main_job->lock();
        EXPECT_FALSE((*main)->stop_requested);
        EXPECT_TRUE((*main)->log.empty());
        (*main)->running = false;
    });
    ::kill(-game_program, SIGKILL);
    int status = 0;
    waitpid(game_program, &status, 0);
}

}  // namespace
}  // namespace kelvoranth::actions
