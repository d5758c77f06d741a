// The Restore job: the swap of programs, D3D12 folders and commit records,
// the undo of a failed move, and the refusal with save protection on.
#include <gtest/gtest.h>

#include "launcher/project_jobs/restore_job.h"
#include "project_jobs/job_bench.h"

namespace kelvoranth::project_jobs {
namespace {

namespace fs = std::filesystem;
using testing_support::JobBench;
using testing_support::project_of;
using testing_support::read_file;
using testing_support::write_file;

TEST(RestoreJob, SwapsTwiceBackToTheStart) {
    JobBench bench;
    const std::string repo = "owner/game";
    const fs::path build = bench.ws().target_dir(repo);
    const fs::path previous = bench.ws().previous_dir(repo);
    const fs::path program = build / "release" / "quastel";
    write_file(program, "new");
    write_file(build / "release" / "D3D12" / "core.dll", "new-d3d");
    write_file(build / "built-from.txt", "bbbb\n");
    write_file(previous / "quastel", "old");
    write_file(previous / "built-from.txt", "aaaa");
    write_file(previous / "exe-path.txt", program.string() + "\n");

    jobs::Job job = bench.run(jobs::KindId::Restore, restore_body, project_of(repo));
    ASSERT_FALSE(job.failed) << job.log.back();
    EXPECT_EQ(job.log.front(), "== Restoring the previous build");
    EXPECT_EQ(read_file(program), "old");
    EXPECT_EQ(read_file(previous / "quastel"), "new");
    EXPECT_FALSE(fs::exists(build / "release" / "D3D12"));
    EXPECT_EQ(read_file(previous / "D3D12" / "core.dll"), "new-d3d");
    EXPECT_EQ(read_file(build / "built-from.txt"), "aaaa");
    EXPECT_EQ(read_file(previous / "built-from.txt"), "bbbb");

    job = bench.run(jobs::KindId::Restore, restore_body, project_of(repo));
    ASSERT_FALSE(job.failed) << job.log.back();
    EXPECT_EQ(read_file(program), "new");
    EXPECT_EQ(read_file(previous / "quastel"), "old");
    EXPECT_EQ(read_file(build / "release" / "D3D12" / "core.dll"), "new-d3d");
    EXPECT_FALSE(fs::exists(previous / "D3D12"));
    EXPECT_EQ(read_file(build / "built-from.txt"), "bbbb");
}

TEST(RestoreJob, RefusalsLeaveEverythingInPlace) {
    JobBench bench;
    const std::string repo = "owner/game";
    const fs::path previous = bench.ws().previous_dir(repo);
    jobs::Job job = bench.run(jobs::KindId::Restore, restore_body, project_of(repo));
    EXPECT_EQ(job.log.back(), "ERROR: No previous build is kept for this project.");

    write_file(previous / "exe-path.txt", (bench.root() / "gone" / "quastel").string());
    job = bench.run(jobs::KindId::Restore, restore_body, project_of(repo));
    EXPECT_EQ(job.log.back(), "ERROR: The previous build is missing its program (" + (previous / "quastel").string() +
                                  "). Update again to keep a new one.");

    // Save protection on: no step and no move until the save backup exists.
    write_file(previous / "quastel", "old");
    job = bench.run(jobs::KindId::Restore, restore_body, project_of(repo), true);
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(job.log.size(), 1u);
    EXPECT_EQ(job.log.back(), std::string("ERROR: ") + no_save_backup_text);
    EXPECT_EQ(read_file(previous / "quastel"), "old");
}

TEST(RestoreJob, FailedMoveUndoesTheDoneOnes) {
    testing::TempDir temp;
    const fs::path a = temp.path() / "a";
    const fs::path b = temp.path() / "b";
    write_file(a, "A");
    write_file(b, "B");
    const auto moved = move_all_or_undo({{a, temp.path() / "a2"}, {b, temp.path() / "b2"},
                                         {temp.path() / "missing", temp.path() / "x"}});
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().starts_with("could not move " + (temp.path() / "missing").string() + " to "));
    EXPECT_EQ(read_file(a), "A");
    EXPECT_EQ(read_file(b), "B");
    EXPECT_FALSE(fs::exists(temp.path() / "a2"));
}

}  // namespace
}  // namespace kelvoranth::project_jobs
