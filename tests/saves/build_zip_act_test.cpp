// Importing build and source ZIPs through the act path: the real import
// thread, its records against `sha256sum`, and the next view.
#include <stdio.h>

#include <gtest/gtest.h>

#include <string>

#include "actions/dispatch/dispatch_bench.h"
#include "launcher/workspace/slug.h"
#include "saves/build_zip_import.h"
#include "saves/zip_writer.h"
#include "view/view.h"

namespace kelvoranth::saves {
namespace {

using namespace testing;  // the ZIP writer
using actions::testing_support::ActBench;

// Sends an import act as JSON through the bench and checks what the import left in the main job,
// the launcher state and the workspace folders. A test writes the archive, calls import(), then
// blocks in ended_job() until the job stops running and works on the copy it returns. The ZIP must
// exist before the act, and the folders may be read only after that wait. The recorded digest is
// compared with the system tool's output, so the expected value does not come from the code under
// test.
std::string sha256sum(const fs::path& file) {
    const std::string command = "sha256sum '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out(64, '\0');
    // A SHA-256 digest is 64 hex digits, so the read stops before the file name the tool prints
    // behind it. A file the tool cannot read gives a shorter result, cut to what arrived.
    const std::size_t got = std::fread(out.data(), 1, out.size(), pipe);
    ::pclose(pipe);
    out.resize(got);
    return out;
}

class ActImport : public ::testing::Test {
protected:
    ActBench bench;
    // Declared after the bench because its path is built from the bench's root. The stem later
    // shows up as the project's name.
    fs::path zip = bench.bench().root() / "Drifter-1.2-win64.zip";

    // The path is pasted into the JSON unescaped, so it must hold no quote or backslash.
    std::string import() { return bench.act(R"({"type":"import_build_zip","path":")" + zip.string() + R"("})"); }

    // The import thread raises the change signal once it has ended the job.
    jobs::Job ended_job() {
        const jobs::ChangeSignal& changed = bench.bench().changed();
        jobs::SharedJob job = bench.with_state([](state::LauncherState& s) { return s.main_job; });
        // The signal is taken before the job is looked at: a raise that comes between the look and
        // park() stays pending. The job's lock lasts only for the if statement, so the import
        // thread can take it while this one is parked.
        while (true) {
            (void)changed.take();
            if (auto held = job->lock(); held && !(*held)->running) return **held;
            changed.park();
        }
    }
    fs::path workspace() { return bench.bench().workspace(); }
};

// The launch script names game.exe, yet quastel.exe is the program recorded. Only the last
// extension leaves the label, so the dots in "1.2" stay.
TEST_F(ActImport, BuildZipIsImportedSelectedAndRecorded) {
    write_zip(zip, {file("game.exe", pe_stub), file("quastel.exe", pe_stub), file("CrashHandler64.exe", pe_stub),
                    file("start.bat", "@echo off\r\nstart \"\" \"%~dp0game.exe\"\r\n")});
    EXPECT_EQ(import(), "null");
    const jobs::Job job = ended_job();
    EXPECT_EQ(job.stage, "Build imported");
    EXPECT_FALSE(job.failed);
    ASSERT_TRUE(job.added_project);
    const std::string repo = job.added_project->repo;
    const std::string slug = workspace::slug(repo);
    ASSERT_TRUE(job.added_project->archive_exe);
    EXPECT_EQ(job.added_project->archive_exe->path(), workspace() / "repos" / slug / "quastel.exe");
    EXPECT_EQ(job.added_project->name, "Drifter-1.2-win64");
    const fs::path build = workspace() / "target" / slug;
    EXPECT_EQ(read_bytes(build / "archive-sha256.txt"), sha256sum(zip));
    EXPECT_EQ(read_bytes(build / "built-from.txt"), "zip");
    EXPECT_TRUE(fs::is_regular_file(build / "build-activity.json"));

    // The job's record alone is not enough: the next view must list and select the project. The
    // ASSERT leaves only this lambda, and it guards the front() calls below it.
    bench.with_state([&](state::LauncherState& s) {
        view::ViewMemory memory;
        const view::View next = view::build_view(s, memory);
        ASSERT_FALSE(next.custom.empty());
        EXPECT_EQ(next.custom.front().repo, repo);
        EXPECT_EQ(next.selected, repo);
        EXPECT_EQ(s.settings.custom.front().archive_exe, job.added_project->archive_exe);
    });
}

// The manifest under apps/quastel marks the runtime's source. Nothing can be started yet, so the
// project has no program and no built-from.txt, but the archive's hash is recorded all the same.
TEST_F(ActImport, SourceZipWithTheRuntimeIsImportedToBeBuilt) {
    write_zip(zip, {file("quastel-src/Cargo.toml", "[workspace]\n"),
                    file("quastel-src/apps/quastel/Cargo.toml", "[package]\n"),
                    file("quastel-src/apps/quastel/src/main.rs", "fn main() {}\n")});
    EXPECT_EQ(import(), "null");
    const jobs::Job job = ended_job();
    EXPECT_EQ(job.stage, "Build imported");
    EXPECT_EQ(job.log, (std::vector<std::string>{std::string(source_imported_line)}));
    ASSERT_TRUE(job.added_project);
    EXPECT_FALSE(job.added_project->archive_exe);
    const fs::path build = workspace() / "target" / workspace::slug(job.added_project->repo);
    EXPECT_EQ(read_bytes(build / "archive-sha256.txt"), sha256sum(zip));
    EXPECT_FALSE(fs::exists(build / "built-from.txt"));
    EXPECT_TRUE(fs::is_regular_file(workspace() / "repos" / workspace::slug(job.added_project->repo) / "quastel-src" /
                                    "apps" / "quastel" / "Cargo.toml"));
}

// A manifest one folder down is not enough here without apps/quastel beside it. The "repos" folder
// stays, but empty, and "target" is never made.
TEST_F(ActImport, SourceZipWithoutTheRuntimeFailsAndLeavesNoClone) {
    write_zip(zip, {file("game-src/Cargo.toml", "[package]\n"), file("game-src/src/main.rs", "fn main() {}\n")});
    EXPECT_EQ(import(), "null");
    const jobs::Job job = ended_job();
    EXPECT_EQ(job.stage, "Build import failed");
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(job.import_error, "The ZIP contains no program.");
    EXPECT_EQ(job.log, (std::vector<std::string>{"ERROR: The ZIP contains no program."}));
    EXPECT_FALSE(job.added_project);
    EXPECT_TRUE(fs::is_empty(workspace() / "repos"));
    EXPECT_FALSE(fs::exists(workspace() / "target"));

    // The import error stays until it is dismissed.
    EXPECT_EQ(bench.act(R"({"type":"dismiss_import_error"})"), "null");
    bench.with_state([](state::LauncherState& s) { EXPECT_FALSE((*s.main_job->lock())->import_error); });
}

// The reply is "null" here too, so only the untouched stage and the absent "repos" folder show
// that nothing started. Waiting with ended_job() would hang, as the claimed job has no thread to
// end it.
TEST_F(ActImport, StartsNothingWhileTheMainJobRuns) {
    write_zip(zip, {file("quastel.exe", pe_stub)});
    bench.with_state([](state::LauncherState& s) { ASSERT_EQ(state::claim_main_job(s, "Busy"), true); });
    EXPECT_EQ(import(), "null");
    bench.with_state([](state::LauncherState& s) { EXPECT_EQ((*s.main_job->lock())->stage, "Busy"); });
    EXPECT_FALSE(fs::exists(workspace() / "repos"));
    bench.with_state([](state::LauncherState& s) { (*s.main_job->lock())->running = false; });
}

}  // namespace
}  // namespace kelvoranth::saves
