// The build ZIP import job's body on ZIPs written by the test: the project
// record and the records beside it, and every hostile archive ending the
// job as a failed import with nothing left behind.
#include "saves/build_zip_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "launcher/workspace/workspace.h"
#include "saves/zip_writer.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

using namespace testing;  // the ZIP writer
using kelvoranth::testing::TempDir;

// Calls the import job's body directly on the test's thread and compares how the job ended with
// what lies on disk. A test writes the archive, then run() marks the shared job as running, calls
// the body, checks that the change signal was raised and copies the job's fields into a JobEnd.
// For a failure, expect_failed_cleanly() holds that copy to one sentence and the temporary folder
// to an exact listing. The job, signal and workspace belong to the fixture, so a second run() in
// one test uses the same ones.
struct JobEnd {
    std::string stage;
    bool running = true;
    bool failed = false;
    std::optional<std::string> import_error;
    std::vector<std::string> log;
    std::optional<records::Project> added;
};

// Every path below the folder, relative and sorted.
std::vector<std::string> tree_of(const fs::path& root) {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        paths.push_back(entry.path().lexically_relative(root).generic_string());
    // Directory iteration has no fixed order, so the list is sorted before it is compared with a
    // literal one. Folders are listed as well as files.
    std::ranges::sort(paths);
    return paths;
}

// The member order matters: zip and data are built from temp, which must come first and is
// destroyed last.
class ImportJob : public ::testing::Test {
protected:
    TempDir temp;
    fs::path zip = temp.path() / "Star Drifter.zip";
    fs::path data = temp.path() / "ws";
    std::shared_ptr<workspace::Workspace> folders = std::make_shared<workspace::Workspace>();
    jobs::SharedJob job = jobs::make_job();
    jobs::ChangeSignal changed;

    // Puts the workspace inside the temporary folder, where tree_of() sees whatever the job
    // writes. The folder is only named here; a test that needs it before the job runs must create
    // it.
    void SetUp() override { folders->set_data_dir_override(data.native()); }

    // The running flag and the stage are set anew on each call, so a body that left them alone
    // would be noticed. The signal is emptied too, so the check after the body cannot be met by a
    // raise from an earlier run.
    JobEnd run(BuildZipLimits limits = {}) {
        (*job->lock())->running = true;
        (*job->lock())->stage = std::string(import_stage);
        (void)changed.take();
        import_build_zip_job(BuildZipImport{zip, import_label(zip), folders, job, changed, limits});
        EXPECT_TRUE(changed.take()) << "the end is signalled";
        // The lock is held until the returned copy is complete. The values below follow the field
        // order of JobEnd.
        auto held = job->lock();
        jobs::Job& ended = **held;
        return {ended.stage,        ended.running,         ended.failed,
                ended.import_error, ended.log.copy_from(), ended.added_project};
    }

    // Expects the ZIP to exist, since the listing names it; a test without an archive has to
    // compare its own list.
    void expect_failed_cleanly(const JobEnd& end, std::string_view sentence) {
        EXPECT_EQ(end.stage, import_failed_stage);
        EXPECT_FALSE(end.running);
        EXPECT_TRUE(end.failed);
        EXPECT_EQ(end.import_error, std::string(sentence));
        // Guards back(). Only the last log line is compared, so lines before it would not fail the
        // check.
        ASSERT_FALSE(end.log.empty());
        EXPECT_EQ(end.log.back(), "ERROR: " + std::string(sentence));
        EXPECT_FALSE(end.added);
        // Only the empty "repos" folder is new: no clone folder, no records,
        // nothing outside the data folder.
        EXPECT_EQ(tree_of(temp.path()), (std::vector<std::string>{"Star Drifter.zip", "ws", "ws/repos"}));
    }
};

// All entries share one top folder, which stays in the program's path. quastel.exe is chosen
// although start.bat names game.exe.
TEST_F(ImportJob, BuildZipBecomesAProjectWithItsRecords) {
    write_zip(zip, {file("Drifter/game.exe", pe_stub), file("Drifter/quastel.exe", pe_stub),
                    file("Drifter/CrashHandler64.exe", pe_stub), file("Drifter/start.bat", "game.exe\r\n")});
    const JobEnd end = run();
    EXPECT_EQ(end.stage, imported_stage);
    EXPECT_FALSE(end.running);
    EXPECT_FALSE(end.failed);
    ASSERT_TRUE(end.added);
    const records::Project& project = *end.added;
    EXPECT_EQ(project.name, "Star Drifter");
    ASSERT_TRUE(project.repo.starts_with("archive://"));
    const std::string id = project.repo.substr(10);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(std::ranges::all_of(id, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) << id;
    EXPECT_TRUE(project.custom);
    EXPECT_FALSE(project.verified);
    ASSERT_TRUE(project.archive_exe);
    EXPECT_EQ(project.archive_exe->path(), folders->repo_dir(project.repo) / "Drifter" / "quastel.exe");
    EXPECT_EQ(read_bytes(project.archive_exe->path()), pe_stub);
    const fs::path build = folders->target_dir(project.repo);
    EXPECT_EQ(read_bytes(build / "archive-sha256.txt").size(), 64u);
    EXPECT_EQ(read_bytes(build / "built-from.txt"), "zip");
    // The record is searched as text, so the match also depends on there being no blank after the
    // colons.
    const std::string activity = read_bytes(build / "build-activity.json");
    EXPECT_NE(activity.find(R"("new_install":true)"), std::string::npos) << activity;
    EXPECT_NE(activity.find(R"("commit":"zip")"), std::string::npos) << activity;
}

// The id does not follow from the archive's content: one ZIP gives two repos, and the second
// import leaves the first one's program in place.
TEST_F(ImportJob, SameZipTwiceGivesTwoProjects) {
    write_zip(zip, {file("quastel.exe", pe_stub)});
    const JobEnd first = run();
    const JobEnd second = run();
    ASSERT_TRUE(first.added && second.added);
    EXPECT_NE(first.added->repo, second.added->repo);
    EXPECT_TRUE(fs::exists(first.added->archive_exe->path()));
    EXPECT_TRUE(fs::exists(second.added->archive_exe->path()));
}

TEST_F(ImportJob, RecordsThatCannotBeWrittenAreLoggedAndTheImportStands) {
    write_zip(zip, {file("quastel.exe", pe_stub)});
    fs::create_directories(data);
    // A file at this path keeps any folder from being created below it, so both records fail while
    // the unpacked files under "repos" are unaffected. The hash is tried first and the date
    // second, hence the order of the log lines.
    write_bytes(data / "target", "a file where the build folders belong");
    const JobEnd end = run();
    EXPECT_EQ(end.stage, imported_stage);
    ASSERT_EQ(end.log.size(), 2u);
    EXPECT_TRUE(end.log[0].starts_with("Could not record the archive's hash: ")) << end.log[0];
    EXPECT_TRUE(end.log[1].starts_with("Could not record the import date: ")) << end.log[1];
    EXPECT_TRUE(end.added && end.added->archive_exe);
}

// No ZIP is written, so the text is the system's for a missing file. The "repos" folder is made
// even then, and the listing has no archive in it.
TEST_F(ImportJob, UnreadableArchiveFailsWithTheSystemsWords) {
    const JobEnd end = run();
    EXPECT_EQ(end.import_error, "No such file or directory");
    EXPECT_EQ(tree_of(temp.path()), (std::vector<std::string>{"ws", "ws/repos"}));
}

struct HostileCase {
    std::string name;
    std::vector<ZipEntry> entries;
    std::string_view sentence;
};

// ImportJob is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class ImportJobHostile : public ImportJob, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(ImportJobHostile, FailsAndLeavesNothingBehind) {
    // A good entry first, so the clone folder has something to remove.
    std::vector<ZipEntry> entries{file("quastel.exe", pe_stub)};
    // For "several_programs" this gives three entries, two of them named quastel.exe in different
    // folders, which is what makes the choice ambiguous.
    entries.insert(entries.end(), GetParam().entries.begin(), GetParam().entries.end());
    write_zip(zip, entries);
    expect_failed_cleanly(run(), GetParam().sentence);
}

// Many of these names are legal on Linux and are refused for what Windows makes of them: "aux.txt"
// is still the AUX device, C2 B9 is the UTF-8 form of a superscript one, which counts as a device
// digit after COM, and a trailing dot or blank is dropped there.
INSTANTIATE_TEST_SUITE_P(Table, ImportJobHostile,
                         ::testing::Values(HostileCase{"parent", {file("../x")}, unsafe_path_text},
                                           HostileCase{"absolute", {file("/x")}, unsafe_path_text},
                                           HostileCase{"empty_piece", {file("a//b")}, unsafe_path_text},
                                           HostileCase{"backslash", {file("a\\b")}, unsafe_path_text},
                                           HostileCase{"drive", {file("c:x")}, unsafe_path_text},
                                           HostileCase{"device", {file("aux.txt")}, unsafe_path_text},
                                           HostileCase{"superscript_device", {file("com\xC2\xB9")}, unsafe_path_text},
                                           HostileCase{"trailing_dot", {file("name.")}, unsafe_path_text},
                                           HostileCase{"trailing_blank", {file("name ")}, unsafe_path_text},
                                           HostileCase{"link_to_parent", {link("etc", "../etc")}, unsafe_link_text},
                                           HostileCase{"link_to_root", {link("etc", "/etc")}, unsafe_link_text},
                                           HostileCase{"several_programs",
                                                       {file("a/Game.exe", pe_stub), file("b/quastel.exe", pe_stub)},
                                                       several_executables_text}),
                         kv_test::RowName{});

// The stub's 64 bytes and these 37 make 101, one more than the budget.
TEST_F(ImportJob, DeclaredSizePastTheBudgetFails) {
    write_zip(zip, {file("quastel.exe", pe_stub), file("data.bin", std::string(37, 'x'))});
    expect_failed_cleanly(run({.byte_budget = 100}), too_large_text);
}

TEST_F(ImportJob, DataLongerThanDeclaredFails) {
    write_zip(zip, {file("quastel.exe", pe_stub), file("data.bin", std::string(4096, 'x'))});
    // Patched after writing, so the entry claims 16 bytes but holds 4096. The declared sizes fit
    // the budget; the excess shows only when the data is read.
    patch_declared_size(zip, "data.bin", 16);
    expect_failed_cleanly(run(), longer_than_declared_text);
}

TEST_F(ImportJob, MoreThanFiftyThousandEntriesFail) {
    std::vector<std::string> names;
    // Counting from 0 to 50,000 inclusive gives 50,001 names, one past the limit. The closing
    // slash makes each a folder without data.
    for (int i = 0; i <= 50'000; ++i) names.push_back("d" + std::to_string(i) + "/");
    write_folders_zip(zip, names);
    expect_failed_cleanly(run(), too_many_entries_text);
}

// The two entries are written under different names of equal length, then the second is renamed to
// match the first. The later bytes must win, and the pair must not count as two programs.
TEST_F(ImportJob, DuplicateNameReplacesTheEarlierFile) {
    write_zip(zip, {file("quastel.exe", pe_stub), file("quastel.exf", pe_stub + "second")});
    rename_entry(zip, "quastel.exf", "quastel.exe");
    const JobEnd end = run();
    ASSERT_TRUE(end.added && end.added->archive_exe);
    EXPECT_EQ(read_bytes(end.added->archive_exe->path()), pe_stub + "second");
}

// Only the last extension goes, and a leading dot does not start one. A path that ends in "..",
// has no file name or is not valid UTF-8 gets the fixed label instead.
TEST(ImportLabel, IsTheFileStemOrImportedBuild) {
    EXPECT_EQ(import_label("/d/My Game-1.2.zip"), "My Game-1.2");
    EXPECT_EQ(import_label("/d/.build"), ".build");
    EXPECT_EQ(import_label("/d/plain"), "plain");
    EXPECT_EQ(import_label("/d/.."), "Imported build");
    EXPECT_EQ(import_label("/"), "Imported build");
    EXPECT_EQ(import_label("/d/bad\xFF.zip"), "Imported build");
}

}  // namespace
}  // namespace kelvoranth::saves
