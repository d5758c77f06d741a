// The Restore job: the swap of programs, D3D12 folders and commit records,
// the undo of a failed move, the refusals that touch nothing, and the save
// checkpoint taken first while save protection is on.
#include <gtest/gtest.h>

#include "support/file_text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "install/restore_job.h"
#include "project_jobs/job_bench.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

namespace fs = std::filesystem;
using project_jobs::testing_support::JobBench;
using project_jobs::testing_support::project_of;
using project_jobs::testing_support::read_file;
using project_jobs::testing_support::write_file;

// The bench project, the folder lookups and the saves folder are all asked for under this same
// text, so the files a test lays out are the ones the job goes looking for.
const std::string repo = "owner/game";

// A build folder with its program and a kept build beside it in the
// previous folder, as an update leaves them.
struct Builds {
    // Works out the three paths from the bench's workspace and writes no files itself; keep, or
    // the test, puts the files there.
    explicit Builds(const JobBench& bench)
        : build(bench.ws().target_dir(repo)),
          previous(bench.ws().previous_dir(repo)),
          program(build / "release" / "quastel") {}
    // Empty current_bytes writes no current program, as if it had been deleted by hand. The two
    // commit records differ in text and in their line ending, so a test can tell which one it
    // reads and whether it was rewritten.
    void keep(std::string_view kept_bytes, std::string_view current_bytes) const {
        if (!current_bytes.empty()) write_file(program, current_bytes);
        write_file(build / "built-from.txt", "bbbb\n");
        write_file(previous / "quastel", kept_bytes);
        write_file(previous / "built-from.txt", "aaaa");
        // The record names where the kept program goes back to. It ends in a newline, which has to
        // be dropped before the text works as a path.
        write_file(previous / "exe-path.txt", program.string() + "\n");
    }
    // The order matters: members are initialised as declared here, and program is built from
    // build.
    fs::path build, previous, program;
};

using kv_test::names_in;

// The second run undoes the first, so the later checks mirror the earlier ones with old and new
// exchanged.
TEST(RestoreJob, SwapsTwiceBackToTheStart) {
    JobBench bench;
    const Builds b(bench);
    b.keep("old", "new");
    // Only the current build gets a D3D12 folder, so the swap has one side missing: the folder
    // must move out without anything coming back in its place.
    write_file(b.build / "release" / "D3D12" / "core.dll", "new-d3d");

    jobs::Job job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo));
    ASSERT_FALSE(job.failed) << job.log.back();
    EXPECT_EQ(job.log.front(), "== Restoring the previous build");
    EXPECT_EQ(read_file(b.program), "old");
    EXPECT_EQ(read_file(b.previous / "quastel"), "new");
    EXPECT_FALSE(fs::exists(b.build / "release" / "D3D12"));
    EXPECT_EQ(read_file(b.previous / "D3D12" / "core.dll"), "new-d3d");
    EXPECT_EQ(read_file(b.build / "built-from.txt"), "aaaa");
    // The current record was written as "bbbb" with a newline and is expected here without one, so
    // the swap rewrites the records rather than renaming the files.
    EXPECT_EQ(read_file(b.previous / "built-from.txt"), "bbbb");

    // This run starts from what the first one left, so the former path in exe-path.txt must still
    // be there and still name the program.
    job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo));
    ASSERT_FALSE(job.failed) << job.log.back();
    EXPECT_EQ(read_file(b.program), "new");
    EXPECT_EQ(read_file(b.previous / "quastel"), "old");
    EXPECT_EQ(read_file(b.build / "release" / "D3D12" / "core.dll"), "new-d3d");
    EXPECT_FALSE(fs::exists(b.previous / "D3D12"));
    EXPECT_EQ(read_file(b.build / "built-from.txt"), "bbbb");
    EXPECT_EQ(read_file(b.previous / "built-from.txt"), "aaaa");
}

TEST(RestoreJob, ACurrentProgramDeletedByHandLeavesNothingToPark) {
    JobBench bench;
    const Builds b(bench);
    b.keep("old", "");
    // The program's folder stays while the program itself is gone, so the only thing absent is the
    // file that would otherwise be parked.
    fs::create_directories(b.program.parent_path());
    write_file(b.previous / "D3D12" / "core.dll", "old-d3d");

    const jobs::Job job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo));
    ASSERT_FALSE(job.failed) << job.log.back();
    EXPECT_EQ(read_file(b.program), "old");
    EXPECT_EQ(read_file(b.build / "release" / "D3D12" / "core.dll"), "old-d3d");
    // The full listing shows that the kept program and its D3D12 folder were moved out, not
    // copied, and that no parked ".swap" name was left behind. The two records stay.
    EXPECT_EQ(names_in(b.previous), (std::vector<std::string>{"built-from.txt", "exe-path.txt"}));
}

// The third move (the current D3D12 folder to its parked name) meets a
// folder that is not empty, so the two moves before it are undone.
TEST(RestoreJob, AFailedMoveUndoesTheMovesBeforeIt) {
    JobBench bench;
    const Builds b(bench);
    b.keep("old", "new");
    const fs::path current_d3d12 = b.build / "release" / "D3D12";
    write_file(current_d3d12 / "core.dll", "new-d3d");
    // A folder cannot be renamed onto one that holds a file, so this left-over makes the move of
    // the current D3D12 folder fail while the program moves before it still succeed.
    write_file(b.previous / "D3D12.swap" / "left-over", "x");

    const jobs::Job job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo));
    ASSERT_TRUE(job.failed);
    // Only the start is compared, because the system's own wording of the error follows the last
    // colon.
    EXPECT_TRUE(job.log.back().starts_with("ERROR: could not move " + current_d3d12.string() + " to " +
                                           (b.previous / "D3D12.swap").string() + ": "))
        << job.log.back();
    EXPECT_EQ(read_file(b.program), "new");
    EXPECT_EQ(read_file(b.previous / "quastel"), "old");
    // The parked name must be gone too: an undo that stopped halfway would leave a program here.
    EXPECT_FALSE(fs::exists(b.previous / "quastel.swap"));
    EXPECT_EQ(read_file(current_d3d12 / "core.dll"), "new-d3d");
    EXPECT_EQ(read_file(b.build / "built-from.txt"), "bbbb\n") << "records are swapped only after the moves";
}

struct RefusalCase {
    std::string name;
    // "" for no record; "{program}", "{other}", "{outside}" and "{build}"
    // stand for this project's program, another project's program, a file
    // outside the workspace and this project's build folder.
    std::string exe_path;
    // When false, the kept folder holds no program, and the check after the job that it is
    // unchanged is skipped.
    bool keep_program;  // the kept folder holds "quastel"
    std::string error;  // "{kept}" is the kept program's path
};

// Replaces each placeholder wherever it occurs. The search goes on after the inserted value, so a
// value that contains its own placeholder cannot loop forever. For
// "{build}/../../../elsewhere/quastel" only the first part changes, and the ".." steps stay in the
// text for the job to judge.
std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values)
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

class RestoreRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A former path outside this project's own folders reads as nothing kept, so
// the file it names, and what lies beside it, stay as they are.
TEST_P(RestoreRefusal, TouchesNothing) {
    const RefusalCase& c = GetParam();
    JobBench bench;
    const Builds b(bench);
    // Two programs the job must leave alone: one inside the workspace but owned by another
    // project, one outside the workspace altogether.
    const fs::path other = bench.ws().target_dir("owner/other") / "release" / "quastel";
    const fs::path outside = bench.root() / "elsewhere" / "quastel";
    for (const fs::path& program : {other, outside}) {
        write_file(program, "untouched");
        // A restore moves the D3D12 folder beside the program as well, so each of these programs
        // gets one to show that neither was touched.
        write_file(program.parent_path() / "D3D12" / "core.dll", "untouched");
    }
    write_file(b.program, "new");
    if (c.keep_program) write_file(b.previous / "quastel", "kept");
    const std::vector<std::pair<std::string, std::string>> values{{"{program}", b.program.string()},
                                                                  {"{other}", other.string()},
                                                                  {"{outside}", outside.string()},
                                                                  {"{build}", b.build.string()},
                                                                  {"{kept}", (b.previous / "quastel").string()}};
    // An empty exe_path means no record file at all, which is a different case from the row whose
    // record holds only white space.
    if (!c.exe_path.empty()) write_file(b.previous / "exe-path.txt", filled(c.exe_path, values));
    // Read before the job so that the same bytes can be compared afterwards.
    const std::string passwd = read_file("/etc/passwd");

    const jobs::Job job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo));
    ASSERT_TRUE(job.failed);
    // The rows hold the sentence without the "ERROR: " that the log puts before it.
    EXPECT_EQ(job.log.back(), "ERROR: " + filled(c.error, values));
    EXPECT_EQ(read_file(b.program), "new");
    for (const fs::path& program : {other, outside}) {
        EXPECT_EQ(read_file(program), "untouched") << program;
        EXPECT_EQ(read_file(program.parent_path() / "D3D12" / "core.dll"), "untouched") << program;
    }
    EXPECT_EQ(read_file("/etc/passwd"), passwd);
    if (c.keep_program) {
        EXPECT_EQ(read_file(b.previous / "quastel"), "kept");
    }
}

// Shared by the rows whose record is absent, blank, relative or leads outside the project's own
// folders: all of them get the same answer as a project with nothing kept.
const std::string nothing_kept = "No previous build is kept for this project.";

// "/etc/passwd" has no kept "passwd" beside it: were the rule broken, the
// job would stop at the missing program instead of touching a system file.
INSTANTIATE_TEST_SUITE_P(
    Records, RestoreRefusal,
    ::testing::Values(
        RefusalCase{"no_record", "", true, nothing_kept}, RefusalCase{"only_white_space", "  \n", true, nothing_kept},
        RefusalCase{"a_system_file", "/etc/passwd", false, nothing_kept},
        RefusalCase{"a_file_outside_the_workspace", "{outside}", true, nothing_kept},
        RefusalCase{"another_projects_program", "{other}", true, nothing_kept},
        RefusalCase{"a_way_out_of_the_build_folder", "{build}/../../../elsewhere/quastel", true, nothing_kept},
        RefusalCase{"a_relative_path", "release/quastel", true, nothing_kept},
        RefusalCase{"no_file_name", "{program}/", true, "The kept build has no file name."},
        RefusalCase{"kept_program_missing", "{program}", false,
                    "The previous build is missing its program ({kept}). Update again to keep a new "
                    "one."}),
    kv_test::RowName{});

// The bench is declared first because the other members ask it for their paths while they are
// being initialised.
class RestoreWithSaveProtection : public ::testing::Test {
protected:
    JobBench bench;
    Builds b{bench};
    fs::path saves_home = bench.ws().project_saves_dir(repo);
    fs::path checkpoints = bench.ws().data_dir() / "checkpoints";
};

TEST_F(RestoreWithSaveProtection, CheckpointsTheActiveSaveBeforeTheSwap) {
    b.keep("old", "new");
    // There is no "active-save" file here, so the job has to settle on the one profile folder
    // present.
    write_file(saves_home / "7952987A" / "saves" / "slot1.sav", "first slot");

    // The last argument turns save protection on; the plain restore tests leave it out.
    const jobs::Job job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo), true);
    ASSERT_FALSE(job.failed) << job.log.back();
    const std::vector<std::string> checkpoint_names = names_in(checkpoints);
    ASSERT_EQ(checkpoint_names.size(), 1u);
    // Only the fixed start of the name is compared, since more text follows it.
    EXPECT_TRUE(checkpoint_names[0].starts_with("Checkpoint - Before rollback ")) << checkpoint_names[0];
    // The save lies directly in the checkpoint folder, without the profile and "saves" folders
    // above it.
    EXPECT_EQ(read_file(checkpoints / checkpoint_names[0] / "slot1.sav"), "first slot");
    // Stops the test before the three lines below index into a shorter log.
    ASSERT_GE(job.log.size(), 3u);
    EXPECT_EQ(job.log[0], "Checking active save before changing the build.");
    EXPECT_TRUE(job.log[1].starts_with("Verified save checkpoint: ")) << job.log[1];
    EXPECT_EQ(job.log[2], "== Restoring the previous build");
    EXPECT_EQ(read_file(b.program), "old");
}

TEST_F(RestoreWithSaveProtection, AFailedBackupStopsBeforeAnyStepOrMove) {
    b.keep("old", "new");
    // "12a" is refused as a profile name, so the backup fails even though a good save lies in the
    // folder next to it.
    write_file(saves_home / "active-save", "12a");
    write_file(saves_home / "7952987A" / "saves" / "slot1.sav", "first slot");

    const jobs::Job job = bench.run(jobs::KindId::Restore, restore_job, project_of(repo), true);
    ASSERT_TRUE(job.failed);
    const std::vector<std::string> expected_log{
        "Checking active save before changing the build.",
        "ERROR: Stopped before changing build: save backup failed: Invalid active save profile"};
    // The whole log is compared, so the missing "== Restoring the previous build" heading proves
    // the job stopped before its first step.
    EXPECT_EQ(job.log, expected_log);
    EXPECT_EQ(read_file(b.program), "new");
    EXPECT_EQ(read_file(b.previous / "quastel"), "old");
    // The newline is still there, so the record was not rewritten either.
    EXPECT_EQ(read_file(b.build / "built-from.txt"), "bbbb\n");
}

}  // namespace
}  // namespace kelvoranth::install
