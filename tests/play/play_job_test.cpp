// The play job's runtime road over a fake runtime build: the shader
// translation done once per translator and ray-tracing switches, a Stop
// during it, the job's look between the game's end and its own, and the
// record of a failed run.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "launcher/jobs/job_view.h"
#include "play/play_bench.h"

namespace kelvoranth::play::testing_support {
namespace {

constexpr std::string_view shader_step = "== Preparing the game's shaders for this build (once per build)";

TEST_F(PlayTest, TranslatesTheShadersOncePerKeyAndAgainWhenTheRaySwitchChanges) {
    write_text(beside("fingerprint"), "0123abcd\n");
    jobs::Job job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Game closed");
    EXPECT_TRUE(log_has(job, std::string(shader_step)));
    EXPECT_TRUE(log_has(job, "the game says hello"));
    EXPECT_EQ(calls("shaders").size(), 1U);
    EXPECT_EQ(read_text(cache() / "shaders-ahead.txt"), "translator|0123abcd|probe=|rays=");
    ASSERT_EQ(calls("run").size(), 1U);
    EXPECT_TRUE(calls("run").front().starts_with("run " + (game() / "game_zoridivt_master.exe").string() + " --execute"));

    job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_FALSE(log_has(job, std::string(shader_step))) << "the same key: the translation is skipped";
    EXPECT_EQ(calls("shaders").size(), 1U);

    settings.env_text = "QUASTEL_BVH_BUILDER=1\n";
    job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_TRUE(log_has(job, std::string(shader_step))) << "the ray-tracing switch is part of the key";
    EXPECT_EQ(calls("shaders").size(), 2U);
    EXPECT_EQ(read_text(cache() / "shaders-ahead.txt"), "translator|0123abcd|probe=|rays=1");
}

TEST_F(PlayTest, StopDuringTheTranslationEndsStoppedWithoutStartingTheGame) {
    write_text(beside("hold-shaders"), "");
    const jobs::SharedJob running = start_play();
    ASSERT_TRUE(wait_for_file(beside("holding-shaders")));
    stop(running);
    const jobs::Job job = wait(running);
    EXPECT_EQ(job.stage, "Stopped");
    EXPECT_TRUE(calls("run").empty()) << "the game is not started";
    EXPECT_FALSE(fs::exists(cache() / "shaders-ahead.txt"));
    EXPECT_FALSE(fs::exists(last_run()));
}

// Between the game's end and the job's end the session is still being
// written: the game's end is a step of its own, so the job shows neither
// Playing nor Stop from then on.
TEST_F(PlayTest, TheGamesEndIsAStepOfItsOwnBeforeTheJobEnds) {
    write_text(beside("hold-run"), "");
    const jobs::SharedJob running = start_play();
    ASSERT_TRUE(wait_for_file(beside("holding-run")));
    if (auto held = running->lock()) {
        const jobs::JobView playing = jobs::activity_state(**held);
        EXPECT_EQ(playing.stage_kind, "playing");
        EXPECT_TRUE(playing.stoppable);
    }
    fs::remove(beside("hold-run"));
    const jobs::Job job = wait(running);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Game closed");

    const auto line = [&job](std::string_view text) {
        return std::find(job.log.begin(), job.log.end(), text) - job.log.begin();
    };
    const auto game_said = line("the game says hello");
    const auto saving = line("== Saving the play session");
    ASSERT_LT(saving, std::ssize(job.log)) << log_text(job);
    EXPECT_LT(game_said, saving) << log_text(job);
    EXPECT_NE(jobs::stage_kind(false, "Saving the play session"), "playing");
}

TEST_F(PlayTest, AFailedRunKeepsItsOutputAndAGoodRunRemovesIt) {
    write_text(beside("exit-code"), "3");
    jobs::Job job = play();
    EXPECT_TRUE(job.failed);
    ASSERT_TRUE(fs::exists(last_run())) << log_text(job);
    EXPECT_NE(read_text(last_run()).find("the game says hello"), std::string::npos);

    fs::remove(beside("exit-code"));
    job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_FALSE(fs::exists(last_run()));
}

TEST_F(PlayTest, AGameProgramThatIsNoWindowsProgramStopsThePlay) {
    // Too short to hold "MZ" is no Windows program either.
    for (const std::string_view bytes : {std::string_view("#!/bin/sh\n"), std::string_view(), std::string_view("M")}) {
        SCOPED_TRACE(bytes.size());
        write_text(game() / "game_zoridivt_master.exe", bytes);
        const jobs::Job job = play();
        EXPECT_TRUE(job.failed);
        EXPECT_TRUE(log_has(job, "ERROR: The game's program " + (game() / "game_zoridivt_master.exe").string() +
                                     " is not a Windows program, so the game cannot load it."))
            << log_text(job);
        EXPECT_TRUE(calls("run").empty());
    }
}

// The game's start reads the launcher's pad switch as it is then.
TEST_F(PlayTest, TheGameStartFollowsTheLaunchersPadSwitch) {
    const std::string not_used = "PS4/PS5 controllers: this program is not a 64-bit x86 program";
    EXPECT_FALSE(log_has(play(), not_used));
    services().ps_pads->store(true);
    const jobs::Job job = play();
    EXPECT_TRUE(log_has(job, not_used)) << log_text(job);
}

// A build whose program is a Windows program runs through the player's
// Wine program, the game's program first, in the prefix the player chose.
TEST_F(PlayTest, AWindowsProgramStartsThroughTheChosenWine) {
    const fs::path game_exe = ws().target_dir(repo) / "app" / "Game.exe";
    write_text(game_exe, std::string("MZ\x90\x00", 4) + std::string(60, '\0'));
    write_text(ws().target_dir(repo) / "torvelin-rust.json", R"({"executable":"app/Game.exe","quastel":false})");
    const fs::path wine = beside("wine");
    write_text(wine,
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/wine-args.txt\"\n"
               "echo \"$WINEPREFIX\" > \"$(dirname \"$0\")/wine-prefix.txt\"\necho started through wine\n");
    fs::permissions(wine, fs::perms::owner_all);
    const fs::path prefix = beside("prefix");
    fs::create_directories(prefix);

    jobs::Job job = play();
    EXPECT_TRUE(job.failed);
    EXPECT_TRUE(log_has(job,
                        "ERROR: This is a Windows program: choose a Wine program and prefix in Settings to run "
                        "it here."));

    settings.mac_runner.kind = records::Kind::wine;
    settings.mac_runner.wine = wine.string();
    settings.mac_runner.prefix = prefix.string();
    job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_TRUE(job.through_runner);
    EXPECT_TRUE(log_has(job, "started through wine"));
    EXPECT_EQ(read_text(beside("wine-args.txt")), game_exe.string() + "\n");
    EXPECT_EQ(read_text(beside("wine-prefix.txt")), prefix.string() + "\n");
}

}  // namespace
}  // namespace kelvoranth::play::testing_support
