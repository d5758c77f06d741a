// Fix and verify over a workspace in a temporary folder: the verdicts, the
// light check's rules (heavy fixes left, game files not needed, the
// session's fix names) and the two repair job bodies' first steps.
#include <gtest/gtest.h>

#include "diagnose/fix_and_verify.h"
#include "diagnose/fix_bench.h"
#include "diagnose/fix_jobs.h"
#include "install/game_files.h"
#include "support/full_drive.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

using testing::FixBench;
using testing::write_file;

// The constructor prepares the game folder but no program: a test that needs one calls
// install_program itself, then spoils the one thing it is about. The job reads its settings from
// bench.context and its log and previous output from the job record, so replacing the record
// resets the latter two and keeps the settings.
class FixAndVerifyTest : public ::testing::Test {
protected:
    FixAndVerifyTest() {
        // Every check that needs no problem passes: a complete game folder,
        // writable folders, a program of this system.
        const fs::path game = bench.root / "game";
        for (const std::string_view name : install::required_game_files) write_file(game / std::string(name), "x");
        bench.plan().game_dir = game.string();
    }
    // Call this after putting a new job into the context, since the lines live in the job record.
    // The lock is held for this one statement and is free again before run starts.
    void set_game_log(std::vector<std::string> lines) {
        if (auto held = bench.context.job->lock()) (*held)->previous_output = std::move(lines);
    }
    jobs::Outcome run(bool full_check) { return fix_and_verify_job(bench.context, facts, full_check); }

    FixBench bench;
    // The first function hands back the plan's own environment text; the second says that the
    // program uses the game files, until a test replaces it.
    PlayFacts facts{[](const fs::path&, const jobs::JobSettings& plan) { return plan.env_text; },
                    [](const records::Project&, const jobs::JobSettings&) { return true; }};
};

// No program is installed here, and the refusal comes before anything is logged.
TEST_F(FixAndVerifyTest, AProjectThatIsNotInstalledEndsAtOnce) {
    const jobs::Outcome outcome = run(true);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "this project is not installed yet: press Install");
    EXPECT_TRUE(bench.log().empty());
}

TEST_F(FixAndVerifyTest, NothingFoundIsOneLine) {
    bench.install_program("quastel", true);
    ASSERT_TRUE(run(false));
    EXPECT_EQ(bench.log(), std::vector<std::string>{"No known problem was found."});
}

TEST_F(FixAndVerifyTest, TheLightCheckLeavesHeavyFixesAndCountsTheRest) {
    bench.install_program("quastel", true);
    bench.plan().gpu_vendor = "nvidia";
    // Gives the light fix something to lower: 1.00 becomes 0.85.
    bench.plan().graphics.render_scale = 1.0F;
    // This one line leads to two findings, a light one about the render scale and a heavy one
    // about the driver.
    set_game_log({"DXGI_ERROR_DEVICE_REMOVED"});
    ASSERT_TRUE(run(false));
    const std::vector<std::string> log = bench.log();
    // Stops the test here if the log is short, because the lines below index it up to 3.
    ASSERT_GE(log.size(), 4U);
    EXPECT_TRUE(log[0].starts_with("Fix and verify: The graphics driver stopped responding."));
    EXPECT_TRUE(log[1].starts_with("Fixed and checked: Render scale 1.00 -> 0.85"));
    EXPECT_EQ(log[2], "Left for Fix and verify (heavy): The video driver may be behind.");
    // The heavy finding that was left is not in the count, hence 1 here and 2 after the full
    // check.
    EXPECT_EQ(log[3], "Verified: 1 problem(s) fixed or checked; every check passed.");
    EXPECT_TRUE(bench.opened.empty()) << "the driver page is a heavy fix";

    // The full check opens it.
    bench.context.job = jobs::make_job();
    // The new job record starts without previous output, so the same line has to be given again.
    set_game_log({"DXGI_ERROR_DEVICE_REMOVED"});
    ASSERT_TRUE(run(true));
    EXPECT_EQ(bench.opened, std::vector<std::string>{"https://www.nvidia.com/Download/index.aspx"});
    EXPECT_EQ(bench.log().back(), "Verified: 2 problem(s) fixed or checked; every check passed.");
}

// The drive's free space is the services' answer, for the finding and for
// its fix alike: the drive the tests run on never decides a verdict.
TEST_F(FixAndVerifyTest, ANearlyFullDriveIsFoundAndMeasuredByTheFullCheckAlone) {
    bench.install_program("quastel", true);
    // 1 << 30 bytes is the 1.0 GB quoted in the failure text below. The light check says nothing
    // about it.
    bench.free_bytes = std::uint64_t{1} << 30;
    ASSERT_TRUE(run(false));
    EXPECT_EQ(bench.log(), std::vector<std::string>{"No known problem was found."});

    bench.context.job = jobs::make_job();
    const jobs::Outcome outcome = run(true);
    ASSERT_FALSE(outcome);
    // The failure text is the finding's title followed by what the fix reported. The workspace
    // holds no other project's cache, so 0 are removed and the space stays as short as before.
    const std::string still_full =
        "The install drive is nearly full. removed 0 old shader cache(s), but the install drive still has only 1.0 GB "
        "free. Free space on it, then run Fix and verify again.";
    EXPECT_EQ(outcome.error(), still_full);
    EXPECT_EQ(bench.log(), (std::vector<std::string>{"Fix and verify: The install drive is nearly full. Fix and verify "
                                                     "removes the shader caches of other projects and checks the free "
                                                     "space again.",
                                                     "Could not fix: " + still_full}));

    bench.context.job = jobs::make_job();
    // With 7 GB free even the full check finds nothing, so the limit lies above 1 GB and no higher
    // than 7 GB.
    bench.free_bytes = std::uint64_t{7} << 30;
    ASSERT_TRUE(run(true));
    EXPECT_EQ(bench.log(), std::vector<std::string>{"No known problem was found."});
}

TEST_F(FixAndVerifyTest, EveryFailureIsCollectedInOrder) {
    bench.install_program("quastel", true);
    // The complete folder under root stays on disk, but the bench lets the search walk its empty
    // drives folder alone, so the game is not found.
    bench.plan().game_dir.clear();
    // A saves folder that cannot be made: a regular file stands in its way.
    write_file(bench.root / "blocker", "");
    // A file in the path makes creating the folder fail even for root, which permission bits would
    // not do.
    bench.workspace->set_saves_dir_override((bench.root / "blocker" / "saves").string());
    const jobs::Outcome outcome = run(false);
    ASSERT_FALSE(outcome);
    // The first failure does not stop the later check: both texts are joined with " | ", the game
    // folder before the saves folder.
    EXPECT_EQ(outcome.error(),
              "No game folder is chosen. No folder with every required game file was found. Choose it with Browse. | "
              "The launcher cannot write its saves or cache folder. " +
                  (bench.root / "blocker" / "saves").string() + " is still not writable.");
    const std::vector<std::string> log = bench.log();
    EXPECT_TRUE(std::ranges::none_of(log, [](const std::string& line) { return line.starts_with("Verified"); }));
}

// The check before a play on a drive with no room left: the drive is named
// full, never "not writable", which would send the player to the wrong cure.
TEST_F(FixAndVerifyTest, AFullDriveIsSaidToBeFull) {
    bench.install_program("quastel", true);
    const kv_test::FullDrive drive(bench.root / "full");
    if (!drive.mounted()) GTEST_SKIP() << "a full drive needs a tmpfs mounted as root";
    const fs::path saves = drive.folder() / "saves";
    // Made before the drive is filled, while there is still room for a new folder.
    fs::create_directories(saves);
    drive.fill();
    bench.workspace->set_saves_dir_override(saves.string());

    const jobs::Outcome outcome = run(false);
    ASSERT_FALSE(outcome);
    // The folder named is the project's own saves folder as the workspace works it out from the
    // override, not the override itself.
    EXPECT_NE(outcome.error().find("The drive is full, so the launcher could not write in " +
                                   bench.workspace->project_saves_dir(bench.context.project.repo).string() +
                                   ". Free space on that drive"),
              std::string::npos)
        << outcome.error();
    EXPECT_EQ(outcome.error().find("not writable"), std::string::npos) << outcome.error();
}

TEST_F(FixAndVerifyTest, GameFilesAreLeftAloneWhenTheProgramDoesNotUseThem) {
    bench.install_program("game", false);
    bench.plan().game_dir.clear();
    // Replaces the fixture's answer, so the empty game folder set above must not fail the job.
    facts.start_uses_game = [](const records::Project&, const jobs::JobSettings&) { return false; };
    ASSERT_TRUE(run(false));
    // The closing line is the Verified one with a count of 0, not the line for nothing found.
    EXPECT_EQ(bench.log(), std::vector<std::string>{"Verified: 0 problem(s) fixed or checked; every check passed."});
}

TEST_F(FixAndVerifyTest, ThePlaySessionListsEachFixOnceAndAtMostSixteen) {
    bench.install_program("quastel", true);
    bench.plan().graphics.render_scale = 1.0F;
    // Runs the light check on a new job whose telemetry already lists the given fixes, and returns
    // the list afterwards. The telemetry must be created first, as the return line dereferences
    // it.
    const auto run_with = [&](std::vector<std::string> already) {
        bench.context.job = jobs::make_job();
        set_game_log({"out of memory"});
        // The lock ends with this block, before run works on the same job.
        if (auto held = bench.context.job->lock()) {
            (*held)->run_telemetry.emplace();
            (*held)->run_telemetry->applied_fixes = std::move(already);
        }
        EXPECT_TRUE(run(false));
        return bench.job().run_telemetry->applied_fixes;
    };
    EXPECT_EQ(run_with({}), std::vector<std::string>{"graphics-memory"});
    // A name already in the list is not added a second time.
    EXPECT_EQ(run_with({"graphics-memory"}), std::vector<std::string>{"graphics-memory"});
    std::vector<std::string> full;
    for (int i = 0; i < 16; ++i) full.push_back("fix-" + std::to_string(i));
    // At sixteen names the list is full: the new name is dropped and the old ones stay in place.
    EXPECT_EQ(run_with(full), full);
    full.pop_back();
    std::vector<std::string> grown = full;
    grown.emplace_back("graphics-memory");
    // Fifteen names leave one place, so the new name goes on the end and makes sixteen.
    EXPECT_EQ(run_with(full), grown);
}

TEST_F(FixAndVerifyTest, TheJobRebuildsAMissingProgramFirst) {
    const fs::path program = bench.install_program("quastel", true);
    fs::remove(program);
    // Stands in for the install job, which the body looks up by its kind. It puts back a script
    // that exits with 0, so the check that the program answers can succeed.
    bench.services->bodies[static_cast<std::size_t>(jobs::KindId::Install)] = [&](jobs::JobContext&) -> jobs::Outcome {
        write_file(program, "#!/bin/sh\nexit 0\n");
        // A newly written file has no execute permission, and the rebuilt program has to be run to
        // be checked.
        fs::permissions(program, fs::perms::owner_all);
        return {};
    };
    // Calls the body instead of run, because the headings and the rebuild come from it. The
    // rebuild is logged as fixed but does not count as a known problem, so the last line still
    // says that nothing was found.
    ASSERT_TRUE(fix_and_verify_body(bench.context, facts));
    const std::vector<std::string> log = bench.log();
    EXPECT_EQ(log,
              (std::vector<std::string>{"== Checking every known problem", "== Rebuilding the missing program",
                                        "Fixed and checked: Rebuilt and checked that " + program.string() + " answers.",
                                        "No known problem was found."}));

    bench.context.job = jobs::make_job();
    fs::remove(program);
    // An install that fails ends the job, and its error comes through unchanged.
    bench.services->bodies[static_cast<std::size_t>(jobs::KindId::Install)] = [](jobs::JobContext&) -> jobs::Outcome {
        return std::unexpected(std::string("The clone could not be made."));
    };
    const jobs::Outcome failed = fix_and_verify_body(bench.context, facts);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "The clone could not be made.");
}

TEST_F(FixAndVerifyTest, ClearingTheCacheNeedsNoProgram) {
    const fs::path cache = bench.workspace->project_cache_dir(bench.context.project.repo);
    // Puts something in the cache, so that the empty folder checked at the end proves a deletion.
    write_file(cache / "pipelines.bin", std::string(1'500'000, 'p'));
    ASSERT_TRUE(clear_shader_cache_body(bench.context));
    const std::vector<std::string> log = bench.log();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0], "== Clearing the shader cache");
    EXPECT_TRUE(log[1].starts_with("Fix and verify: The player asked to clear the shader cache."));
    // The project's cache folder must exist afterwards, with nothing in it.
    EXPECT_TRUE(fs::is_directory(cache));
    EXPECT_TRUE(fs::is_empty(cache));
}

}  // namespace
}  // namespace kelvoranth::diagnose
