// The fix engine's table and frame: a problem without a fix, exact names,
// the two lines around a failing fix with the body's own lines between, and
// the fixes that answer through the job's services (the opener, the plan,
// the job record).
#include <gtest/gtest.h>

#include <set>

#include "diagnose/fix_bench.h"
#include "diagnose/fix_engine.h"
#include "install/game_files.h"
#include "platform/env.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

using testing::FixBench;

// Title and advice are fixed so that the tests can spell out the expected log lines in full. The
// engine joins the two with a single space.
LogProblem problem_with(std::optional<std::string_view> fix_name) {
    LogProblem problem;
    problem.title = "Something broke.";
    problem.advice = "Fix and verify mends it.";
    problem.fix = fix_name;
    return problem;
}

TEST(FixEngine, AProblemWithoutAFixIsOneWarningLineAndNoSignal) {
    FixBench bench;
    const FixOutcome outcome = apply_fixes(bench.context, "", problem_with(std::nullopt));
    ASSERT_TRUE(outcome);
    // An outcome has two layers: the outer one tells success from an error, the inner one holds
    // the sentence of a fix that ran. Here nothing failed and no fix ran, so the inner one is
    // empty.
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(bench.log(), std::vector<std::string>{"Warning: Something broke. Fix and verify mends it."});
    EXPECT_FALSE(bench.context.changed.take());
}

TEST(FixEngine, NamesAreExactAndCaseSensitive) {
    // Near misses of names in the table: a capital letter, a trailing space, underscores in place
    // of hyphens. The empty name counts as an unknown name, not as a problem without a fix, so it
    // must fail like the others.
    for (const std::string_view name : {"Cache", "cache ", "clear_shader_cache", "EXEC-BIT", ""}) {
        SCOPED_TRACE(std::string(name));
        FixBench bench;
        const FixOutcome outcome = apply_fixes(bench.context, "", problem_with(name));
        // The error is the title followed by the reason. The advice is left out of it and appears
        // only in the opening log line.
        const std::string sentence = "Something broke. There is no fix called " + std::string(name) + ".";
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), sentence);
        EXPECT_EQ(bench.log(), (std::vector<std::string>{"Fix and verify: Something broke. Fix and verify mends it.",
                                                         "Could not fix: " + sentence}));
        EXPECT_TRUE(bench.context.changed.take());
    }
}

TEST(FixEngine, TheTableHasFifteenDistinctNames) {
    const auto names = known_fix_names();
    // Going through a set makes a repeated entry count once: fifteen entries with one repeated
    // would give 14. A new fix has to raise this number.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 15U);
    EXPECT_NE(std::find(names.begin(), names.end(), "cache"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "clear-shader-cache"), names.end());
}

TEST(FixEngine, ExecBitAndQuarantineSucceedAndChangeNothing) {
    FixBench bench;
    const fs::path program = bench.install_program("game", false);
    // Counted after the program is set up, so the check further down measures only what the two
    // fixes add.
    const auto before = bench.job().log.size();
    const FixOutcome exec = apply_fixes(bench.context, program, problem_with(fix::exec_bit));
    const FixOutcome quarantine = apply_fixes(bench.context, program, problem_with(fix::quarantine));
    ASSERT_TRUE(exec && *exec);
    EXPECT_EQ(**exec, "The system has no execute bit.");
    ASSERT_TRUE(quarantine && *quarantine);
    EXPECT_EQ(**quarantine, program.string() + " is no longer in quarantine.");
    // A fix that succeeds adds its opening line and no closing one, so two runs add two lines. A
    // failing run would add a "Could not fix" line as well.
    EXPECT_EQ(bench.log().size(), before + 2) << "only the two framing lines";
    // The mask keeps the owner's three bits, and the comparison asks for all of them: read, write
    // and execute must survive both fixes.
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_all, fs::perms::owner_all);
}

TEST(FixEngine, AFailingFixKeepsItsOwnLinesBetweenTheEnginesTwo) {
    FixBench bench;
    const fs::path chosen = bench.root / "chosen";
    fs::create_directories(chosen);
    // Only the program file is there, so the seven other required files are the ones the second
    // log line must name.
    testing::write_file(chosen / "game_zoridivt_master.exe", "MZ");
    bench.plan().game_dir = chosen.string();
    LogProblem problem = problem_with(fix::game_files);
    problem.title = "Some required game files are missing from the chosen folder.";
    problem.advice = "Fix and verify looks for them.";

    const FixOutcome outcome = apply_fixes(bench.context, "", problem);
    ASSERT_FALSE(outcome);
    // The title of this problem and the fix's own reason, joined by a space. The same text must be
    // both the returned error and the end of the last log line.
    const std::string failure =
        "Some required game files are missing from the chosen folder. No folder with every "
        "required game file was found. Choose it with Browse.";
    EXPECT_EQ(outcome.error(), failure);
    const std::vector<std::string> log = bench.log();
    ASSERT_EQ(log.size(), 4U);
    EXPECT_EQ(log[0], "Fix and verify: " + problem.title + " " + problem.advice);
    EXPECT_EQ(log[1],
              "Not in the chosen folder: MicrosoftGame.Config, common.rpf, data.rpf, levels.rpf, script.rpf, "
              "shaders.rpf, textures.rpf.");
    EXPECT_EQ(log[2], "Searching for the game files from " + chosen.string() + " onwards.");
    EXPECT_EQ(log[3], "Could not fix: " + failure);
    EXPECT_EQ(bench.plan().game_dir, chosen.string()) << "a failed search leaves the folder";
}

TEST(FixEngine, FixesReachTheOpenerThePlanAndTheJobRecord) {
    FixBench bench;
    // The vendor in the plan decides which maker's page is opened. The bench records what the
    // opener was given, so the page named in the answer can be compared with the page really asked
    // for.
    bench.plan().gpu_vendor = "nvidia";
    const FixOutcome page = apply_fixes(bench.context, "", problem_with(fix::driver_page));
    ASSERT_TRUE(page && *page);
    EXPECT_EQ(**page, "Opened https://www.nvidia.com/Download/index.aspx; install what the maker offers.");
    EXPECT_EQ(bench.opened, std::vector<std::string>{"https://www.nvidia.com/Download/index.aspx"});

    LogProblem switches = problem_with(fix::repo_switch);
    switches.fix_input = "QUASTEL_A=1\nQUASTEL_B=2";
    // The old text starts with an empty line and holds QUASTEL_A=0. The fix changes A to 1 in
    // place of adding a second A, adds B on its own line and drops the empty line.
    bench.plan().env_text = "\nQUASTEL_A=0";
    const FixOutcome set = apply_fixes(bench.context, "", switches);
    ASSERT_TRUE(set && *set) << (set ? "" : set.error());
    EXPECT_EQ(bench.plan().env_text, "QUASTEL_A=1\nQUASTEL_B=2");
    const auto saved = bench.job().switches_result;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->first, "owner/game");

    bench.plan().graphics.render_scale = 1.0F;
    const FixOutcome lowered = apply_fixes(bench.context, "", problem_with(fix::graphics_memory));
    ASSERT_TRUE(lowered && *lowered);
    // One run takes the scale from 1.0 down to 0.25. The plan and the job record must end up with
    // the same graphics settings, so a change to one has to reach the other.
    EXPECT_EQ(bench.plan().graphics.render_scale.value(), 0.25F);
    ASSERT_TRUE(bench.job().graphics_result);
    EXPECT_EQ(bench.job().graphics_result->second, bench.plan().graphics);
}

TEST(FixEngine, FixesThatCannotRunFailWithTheirOwnSentence) {
    FixBench bench;
    // No program was installed on this bench and the path given is empty, so the fix has no folder
    // to work in and must say so after the title.
    const FixOutcome outcome = apply_fixes(bench.context, "", problem_with(fix::agility_dlls));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "Something broke. The game has no folder.");
}

// Without cargo or rustup the install would need a package manager, which
// this system lacks (git is still found in its usual place).
TEST(FixEngine, TheBuildToolsFixAnswersWithTheInstallsOwnSentence) {
    const kelvoranth::testing::TempDir empty;
    // The empty folder as PATH hides cargo and rustup. CARGO_HOME and HOME go too, because cargo's
    // usual place is found through them. The folder is declared first, so it outlives the override
    // that points to it.
    const platform::EnvOverride env(
        {{"PATH", empty.path().native()}, {"CARGO_HOME", std::nullopt}, {"HOME", std::nullopt}});
    FixBench bench;
    const FixOutcome outcome = apply_fixes(bench.context, "", problem_with(fix::build_tools));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(),
              "Something broke. Installing Rust is not available on this system: install them by hand, then press "
              "Install missing tools again.");
}

}  // namespace
}  // namespace kelvoranth::diagnose
