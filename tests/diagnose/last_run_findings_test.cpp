// What a failed run's output shows, logged when the last run is kept.
#include <gtest/gtest.h>

#include "launcher/workspace/workspace.h"
#include "play/play_records.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

// Each test gets its own temp folder and job. SetUp points the workspace's data dir into that
// folder, and the repo name picks the project folder from which last-run.txt is read back.
class LastRunFindings : public ::testing::Test {
protected:
    kelvoranth::testing::TempDir temp;
    workspace::Workspace workspace;
    records::Project project;
    jobs::SharedJob job = jobs::make_job();
    void SetUp() override {
        workspace.set_data_dir_override(temp.path().string());
        project.repo = "owner/game";
    }
    // Replaces the job's log and telemetry, runs keep_last_run and returns just the log lines it
    // appended. Replacing both lets a test call this twice on one job without the first call's
    // lines counting.
    std::vector<std::string> added_lines(std::vector<std::string> log, std::vector<std::string> kept,
                                         bool script_switches) {
        {
            // The inner block ends this hold before keep_last_run gets the same job.
            auto held = *job->lock();
            held->log = jobs::JobLog(log);
            held->run_telemetry = telemetry::TelemetryScan{};
            held->run_telemetry->kept_lines = std::move(kept);
        }
        const std::size_t before = (*job->lock())->log.size();
        keep_last_run(job, workspace, project, script_switches);
        const std::vector<std::string> after = (*job->lock())->log.copy_from();
        // With three lines set and three findings appended, before is 3 and entries 3 to 5 come
        // back.
        return {after.begin() + static_cast<std::ptrdiff_t>(before), after.end()};
    }
};

TEST_F(LastRunFindings, OneLinePerFindingOverTheKeptLinesAndTheLog) {
    // The memory line is only among the run's kept lines, not in the log.
    const std::vector<std::string> added =
        added_lines({"== Playing", "[d3d12] 0x887A002D", "Quastel: unhandled exception"}, {"out of memory"}, false);
    // The memory finding comes last although its line is first in the saved file, so findings do
    // not follow the file's order.
    ASSERT_EQ(added.size(), 3U);
    EXPECT_EQ(added[0],
              "Found in the game's output: The game could not load the D3D12 Agility SDK. Fix and verify installs and "
              "checks the files the project needs, then Play again after it passes. It is repaired automatically "
              "before the next Play.");
    // No action: no promise of a repair.
    EXPECT_TRUE(
        added[1].starts_with("Found in the game's output: The game stopped with an unhandled exception. The "
                             "exception followed the problem named with it here"));
    EXPECT_TRUE(added[1].ends_with("crash files."));
    EXPECT_TRUE(added[2].starts_with("Found in the game's output: The game ran out of memory. "));
    EXPECT_TRUE(added[2].ends_with(" It is repaired automatically before the next Play."));
    // Kept lines precede the log, newline-joined, and the appended findings stay out of the file.
    EXPECT_EQ(kv_test::read_text(workspace.project_data_dir(project.repo) / "last-run.txt"),
              "out of memory\n== Playing\n[d3d12] 0x887A002D\nQuastel: unhandled exception");
}

TEST_F(LastRunFindings, TheOwnPlayScriptChoosesTheExceptionAdvice) {
    const std::vector<std::string> added = added_lines({"Calvora: unhandled exception"}, {}, true);
    ASSERT_EQ(added.size(), 1U);
    EXPECT_NE(added[0].find("the project's own play script sets"), std::string::npos) << added[0];
    // A log with nothing to find gets no line at all, not a "nothing found" one.
    EXPECT_TRUE(added_lines({"all fine"}, {}, false).empty());
}

}  // namespace
}  // namespace kelvoranth::play
