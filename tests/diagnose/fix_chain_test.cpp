// Fix and verify through the whole launcher: a runtime build installed for
// real, a workspace that has gone wrong (the last run's log names a rejected
// pipeline cache and running out of memory, the output is above 1080p, the
// game files sit two levels below the chosen folder), the job sent as the
// page sends it, its log in order and what it left in the settings and on
// disk; and a program deleted by hand, rebuilt by a real cargo build.
#include <gtest/gtest.h>

#include "install/launcher_bench.h"
#include "launcher/links/links.h"
#include "view/job_results.h"

namespace kelvoranth::install::chain_testing {
namespace {

// The order matters: the first test puts the first name alone in the chosen folder and expects the
// other seven to be reported missing in this order.
constexpr std::array<const char*, 8> game_files = {"game_zoridivt_master.exe",
                                                   "MicrosoftGame.Config",
                                                   "common.rpf",
                                                   "data.rpf",
                                                   "levels.rpf",
                                                   "script.rpf",
                                                   "shaders.rpf",
                                                   "textures.rpf"};

// Changes to saved_ are followed by restart before the launcher is used, so that it runs with the
// new settings.
class FixChain : public LauncherTest {
protected:
    void write_game(const fs::path& folder) {
        for (const char* name : game_files) kv_test::write_text(folder / name, "game file");
    }
    // Sends the fix action, expects "null" as the reply, and waits for the main job to end before
    // returning its record. It uses EXPECT because a gtest ASSERT cannot stand in a function that
    // returns a value.
    jobs::Job fix(const std::string& repo) {
        EXPECT_EQ(act(R"({"type":"fix",)" + repo_field(repo) + "}"), "null");
        return wait_for_end(with_state([](state::LauncherState& s) { return s.main_job; }));
    }
    // The lines from the first that begins `first` on.
    static std::vector<std::string> log_from(const jobs::Job& job, std::string_view first) {
        auto at = std::ranges::find_if(job.log, [&](std::string_view line) { return line.starts_with(first); });
        return {at, job.log.end()};
    }
};

TEST_F(FixChain, FixAndVerifyMendsTheWorkspaceAndProvesIt) {
    const fs::path chosen = root() / "Games";
    const fs::path found = chosen / "Zoridivt" / "Full";
    write_game(found);
    // The chosen folder gets one of the eight files, enough to look like the game but not to be
    // accepted. The complete set is two levels down, in Zoridivt/Full.
    kv_test::write_text(chosen / "game_zoridivt_master.exe", "MZ only the program");
    saved_.game_dir = chosen.string();
    restart();
    const std::string repo = add_remote(make_remote("quastel", runtime_crate("v1")));
    const jobs::Job installed = install(repo);
    ASSERT_FALSE(installed.failed) << log_text(installed);

    // Both paths depend on the repo, so they are asked for once the project has been added, and
    // are copied out for use after the state is released.
    const auto [data_folder, cache] = with_state([&](state::LauncherState& s) {
        return std::pair{s.workspace->project_data_dir(repo), s.workspace->project_cache_dir(repo)};
    });
    // The cache line comes before the memory line here, yet the expected log mends memory first:
    // the order of the fixes does not follow the order of the lines in the log.
    kv_test::write_text(data_folder / "last-run.txt",
                        "frame 1\nvkCreateGraphicsPipelines: pipeline cache rejected\nerror: out of memory\n");
    kv_test::write_text(cache / "pipelines.bin", "stale");
    records::GraphicsSettings graphics;
    // The scale and the output start high so that the memory fix has something to lower: 1.00 goes
    // to 0.25 and P1440 to P1080.
    graphics.render_scale = 1.0F;
    graphics.output = records::OutputResolution::P1440;
    // The launch settings are keyed by repo_key, not by the repo text itself; the check at the end
    // must use the same key to find them.
    saved_.project_launch[links::repo_key(repo)].graphics = graphics;
    restart();  // a fresh main job reads the last run's log

    const jobs::Job job = fix(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    // Three findings in order: game files, memory, cache. The two lines between the first finding
    // and its "Fixed and checked" line are the search reporting its progress, and they are not
    // counted in the 3.
    const std::vector<std::string> expected = {
        "== Checking every known problem",
        "Fix and verify: Some required game files are missing from the chosen folder. Fix and verify looks in the "
        "chosen folder, under it, on the other drives and under the same path on a drive that changed letter, and "
        "asks for every required file before accepting a folder.",
        "Not in the chosen folder: MicrosoftGame.Config, common.rpf, data.rpf, levels.rpf, script.rpf, shaders.rpf, "
        "textures.rpf.",
        "Searching for the game files from " + chosen.string() + " onwards.",
        "Every required file is in " + found.string() + ".",
        "Fixed and checked: Found the game in " + found.string() + " and checked every required file.",
        "Fix and verify: The game ran out of memory. Fix and verify lowers the render scale, turns on the texture fix "
        "and the memory saver, and lowers an output above 1080p to 1080p.",
        "Fixed and checked: Render scale 1.00 -> 0.25, Series S, texture fix on, output P1080, memory saver Light; "
        "saved for the next Play.",
        "Fix and verify: The shader or pipeline cache could not be read. Fix and verify deletes the project's cache "
        "folder and checks that it is gone; the next Play fills it again.",
        "Fixed and checked: Deleted " + cache.string() + "; it is rebuilt on the next Play.",
        "Verified: 3 problem(s) fixed or checked; every check passed.",
    };
    const std::vector<std::string> log = log_from(job, "== Checking every known problem");
    // The comparison below takes as many lines as are expected, which would run past the end of a
    // shorter log.
    ASSERT_GE(log.size(), expected.size()) << log_text(job);
    // Compares the beginning of the log alone, so further lines after the Verified one do not fail
    // the test.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected)
        << log_text(job);
    EXPECT_EQ(job.stage, "Checked: everything a known fix covers is in place");
    // This fix removes the folder itself, not just the files in it.
    EXPECT_FALSE(fs::exists(cache));

    const records::GraphicsSettings saved = with_state([&](state::LauncherState& s) {
        // The finished job's changes have to be applied to the settings before they are read. The
        // fallback covers a project without graphics settings, so the expectations below report
        // the failure instead of an exception.
        view::apply_finished_job_results(s);
        return s.settings.project_launch[links::repo_key(repo)].graphics.value_or(records::GraphicsSettings{});
    });
    // 0.25 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(saved.render_scale.value(), 0.25F);
    EXPECT_EQ(saved.output, records::OutputResolution::P1080);
    EXPECT_EQ(saved.memory, records::MemorySaver::Light);
    EXPECT_TRUE(saved.series_s);
    EXPECT_TRUE(saved.fix_8gb);
}

TEST_F(FixChain, AProgramDeletedByHandIsBuiltAgainAndAnswers) {
    const fs::path game = root() / "game";
    // All eight files are directly in the chosen folder, which leaves the missing program as the
    // one thing to mend.
    write_game(game);
    saved_.game_dir = game.string();
    restart();
    const std::string repo = add_remote(make_remote("quastel", runtime_crate("v1")));
    ASSERT_FALSE(install(repo).failed);
    const fs::path program = build_of(repo) / "release" / "quastel";
    // Shows that the install did build the program, so finding it again at the end can only come
    // from the rebuild.
    ASSERT_TRUE(fs::is_regular_file(program));
    fs::remove(program);

    const jobs::Job job = fix(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    const std::vector<std::string> log = log_from(job, "== Checking every known problem");
    // Guards log[1] and log.back() below, since log_from may return nothing.
    ASSERT_GE(log.size(), 3U) << log_text(job);
    EXPECT_EQ(log[1], "== Rebuilding the missing program");
    // These two lines are looked for anywhere in the job's log, since the real build runs between
    // the rebuild heading and the result.
    EXPECT_TRUE(log_has(job, "== Building (the first time takes several minutes)")) << log_text(job);
    EXPECT_TRUE(log_has(job, "Fixed and checked: Rebuilt and checked that " + program.string() + " answers."))
        << log_text(job);
    // The rebuild is not counted as a known problem, so the job closes as it would for a healthy
    // workspace.
    EXPECT_EQ(log.back(), "No known problem was found.") << log_text(job);
    EXPECT_TRUE(fs::is_regular_file(program));
}

}  // namespace
}  // namespace kelvoranth::install::chain_testing
