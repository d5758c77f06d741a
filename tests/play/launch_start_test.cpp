// What the game's start hook does beside the play session: the launch
// recorded in the build folder (or, when that fails, a line in the log) and
// the start handed to the window face's splash with the game's process.
#include <mutex>
#include <vector>

#include "launcher/activity/build_activity.h"
#include "play/launch_start.h"
#include "play/play_bench.h"

namespace kelvoranth::play::testing_support {
namespace {

class LaunchStart : public PlayTest {
protected:
    void SetUp() override { write_text(ws().target_dir(repo) / "built-from.txt", "0123abcd\n"); }
    // No fitting thread may look for the fake game's windows on a desktop.
    platform::EnvOverride no_display_{{{"DISPLAY", std::nullopt}}};
};

TEST_F(LaunchStart, RecordsTheRunAndHandsTheStartToTheSplash) {
    struct Seen {
        jobs::LaunchSplashStart start;
        std::optional<pid_t> job_pid;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    services().launch_splash = [&](const jobs::LaunchSplashStart& start) {
        std::optional<pid_t> pid = (*start.job->lock())->pid;
        const std::lock_guard held(mutex);
        seen.push_back({start, pid});
    };
    settings.fullscreen = true;
    const jobs::Job job = play();
    ASSERT_FALSE(job.failed) << log_text(job);

    const std::lock_guard held(mutex);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].start.game_folder, game());
    EXPECT_TRUE(seen[0].start.fullscreen);
    EXPECT_NE(seen[0].start.pid, 0U);
    EXPECT_EQ(seen[0].job_pid, static_cast<pid_t>(seen[0].start.pid)) << "the play session opened first";
    const std::optional<activity::BuildActivity> record = activity::read_build_activity(ws().target_dir(repo));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ran, true);
    EXPECT_TRUE(record->last_run);
}

TEST_F(LaunchStart, ALaunchThatCannotBeRecordedIsLoggedAndTheGamePlays) {
    // A folder where the record goes: the rename onto it fails.
    fs::create_directories(ws().target_dir(repo) / "build-activity.json" / "in-the-way");
    const jobs::Job job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_TRUE(log_has(job, "Could not record the launch: ")) << log_text(job);
    EXPECT_TRUE(log_has(job, "the game says hello"));
}

// A built Rust workspace that is not the runtime starts its own program: the
// launch is recorded (also for a program of the player's own) and no splash
// is shown for it.
TEST_F(LaunchStart, APlainProgramRecordsTheLaunchWithoutASplash) {
    write_text(ws().target_dir(repo) / "torvelin-rust.json", R"({"executable":"bin/tool","quastel":false})");
    for (const bool own_program : {false, true}) {
        SCOPED_TRACE(own_program ? "the player's own program" : "the built program");
        const fs::path tool = own_program ? game() / "own-tool" : ws().target_dir(repo) / "bin" / "tool";
        write_text(tool, "#!/bin/sh\necho the tool says hello\n");
        fs::permissions(tool, fs::perms::owner_all);
        if (own_program) local_exe = tool.string();
        fs::remove(ws().target_dir(repo) / "build-activity.json");
        int splashes = 0;
        services().launch_splash = [&](const jobs::LaunchSplashStart&) { ++splashes; };
        settings.fullscreen = true;

        const jobs::Job job = play();
        ASSERT_FALSE(job.failed) << log_text(job);
        EXPECT_TRUE(log_has(job, "the tool says hello")) << log_text(job);
        EXPECT_TRUE(calls("run").empty()) << "the runtime was not started";
        EXPECT_EQ(splashes, 0);
        const std::optional<activity::BuildActivity> record = activity::read_build_activity(ws().target_dir(repo));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->ran, true);
    }
}

TEST_F(LaunchStart, AProjectRunningThePlayersOwnProgramRecordsNothing) {
    records::Project own;
    own.repo = repo;
    own.local_exe = "/games/own/quastel";
    const jobs::SharedJob job = jobs::make_job();
    record_launch_in_build(*job, own, ws().target_dir(repo));
    EXPECT_FALSE(fs::exists(ws().target_dir(repo) / "build-activity.json"));
    EXPECT_TRUE((*job->lock())->log.empty());
}

}  // namespace
}  // namespace kelvoranth::play::testing_support
