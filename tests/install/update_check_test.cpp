// The update check against a real bare repository reached through the
// file:// test hook, with build folders laid out as installs leave them:
// a git build, release records of each kind, local and archive programs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "install/git_fixture.h"
#include "install/update_check.h"
#include "launcher/activity/build_activity.h"
#include "launcher/workspace/workspace.h"
#include "records/release.h"
#include "records/rust_install.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using git_testing::GitTest;
using namespace std::chrono_literals;

// Binary mode keeps line ends exactly as given, and a file already there is replaced.
void put_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Ties a project, its remote and its build folder together through project.repo: install_build
// writes to the target folder the workspace gives for that address, and check passes the same
// workspace, so both look in the same place.
class UpdateCheckTest : public GitTest {
protected:
    // Done in the constructor so that the override is in force before a test asks the workspace
    // for a folder.
    UpdateCheckTest() { workspace_.set_data_dir_override((root() / "data").string()); }

    // A bare remote with one commit and a project pointing at it.
    records::Project git_project() {
        // Sets remote_, which remote_commit reads, so a test has to call git_project before
        // remote_commit.
        remote_ = make_remote("game", {{"Cargo.toml", "[workspace]\n"}});
        records::Project project;
        project.name = "Game";
        project.repo = file_url(remote_);
        return project;
    }
    // Asks the bare repository anew on each call, so the answer changes after a push. A test that
    // needs the earlier commit must keep it in a variable.
    [[nodiscard]] std::string remote_commit() const { return git_in(remote_, {"rev-parse", "main"}); }

    // What a finished source build leaves: the runtime's release program and
    // the commit it was built from.
    fs::path install_build(const records::Project& project, const std::string& built_from) const {
        // Depends on project.repo only, so the address must be set before this call. The text of
        // built_from is written as it stands, which lets a caller add blanks or line ends around
        // it.
        const fs::path build = workspace_.target_dir(project.repo);
        write_files(build, {{"release/quastel", "program"}, {"built-from.txt", built_from}});
        return build;
    }

    [[nodiscard]] jobs::UpdateCheck check(const records::Project& project, bool allow_file = true) const {
        return check_project_update(project, UpdateCheckTools{workspace_, tool_state(), allow_file, 60s});
    }

    workspace::Workspace workspace_;
    fs::path remote_;
};

TEST_F(UpdateCheckTest, InstalledGitBuildGetsTheRemoteHeadUntilTheRemoteMoves) {
    const records::Project project = git_project();
    const std::string built = remote_commit();
    // The blanks and the CRLF around the commit must be gone from what the check reports, or
    // comparing it with the remote head would show an update that does not exist.
    install_build(project, "  " + built + "\r\n");

    const jobs::UpdateCheck first = check(project);
    EXPECT_FALSE(first.checking);
    EXPECT_TRUE(first.installed);
    EXPECT_EQ(first.built, built);
    EXPECT_EQ(first.latest, built);
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(first.activity);
    EXPECT_FALSE(first.activity->ran);  // never started since it was built
    EXPECT_EQ(first.own_launcher, std::nullopt);

    // Only the remote moves; nothing is built again. So built keeps the first commit while latest
    // must follow the push, which also shows that the second check does not repeat the first one's
    // answer. The difference between the two is the sign of an update.
    commit_and_push("game", {{"src/main.rs", "fn main() {}\n"}}, "second");
    const jobs::UpdateCheck second = check(project);
    EXPECT_EQ(second.latest, remote_commit());
    EXPECT_NE(second.latest, second.built);
    EXPECT_EQ(second.built, built);
}

TEST_F(UpdateCheckTest, CarriesTheStoredBuildActivity) {
    const records::Project project = git_project();
    const fs::path build = install_build(project, remote_commit());
    // The build is recorded before its run, so the stored activity has both an update time and a
    // last run.
    ASSERT_TRUE(activity::record_build(build, false));
    ASSERT_TRUE(activity::record_build_run(build));
    const std::optional<activity::BuildActivity> stored = activity::read_build_activity(build);
    ASSERT_TRUE(stored && stored->last_run);

    const jobs::UpdateCheck found = check(project);
    ASSERT_TRUE(found.activity);
    // The expected times come from the stored record and not from the clock, so the test does not
    // depend on how long its steps take.
    EXPECT_EQ(*found.activity, (jobs::UpdateCheck::Activity{stored->updated, true, stored->last_run, true}));
}

// No build is laid down, so the build fields stay empty, yet the remote is still asked: a missing
// build does not end the check early.
TEST_F(UpdateCheckTest, ProjectNotInstalledStillLearnsTheRemoteHead) {
    const records::Project project = git_project();

    const jobs::UpdateCheck found = check(project);
    EXPECT_FALSE(found.installed);
    EXPECT_EQ(found.built, std::nullopt);
    EXPECT_EQ(found.activity, std::nullopt);
    EXPECT_EQ(found.latest, remote_commit());
    EXPECT_EQ(found.own_launcher, std::nullopt);
}

TEST_F(UpdateCheckTest, BuildFolderWithoutItsProgramIsNotInstalled) {
    const records::Project project = git_project();
    const fs::path build = install_build(project, remote_commit());
    // Only the program goes; built-from.txt stays. The two results are thus read separately:
    // installed follows the program, built follows the text file.
    fs::remove(records::release_program_path(build));

    const jobs::UpdateCheck found = check(project);
    EXPECT_FALSE(found.installed);
    EXPECT_EQ(found.built, remote_commit());
}

// Changes to a git project or its build folder, and whether the check still
// asks the remote for its head.
struct SourceRow {
    const char* name;
    // Runs after the build is laid down and before the check, so a row can alter the project's
    // fields or add files to the finished build folder.
    std::function<void(records::Project&, const fs::path& build)> change;
    bool asks_remote;
};

class UpdateCheckSource : public UpdateCheckTest, public ::testing::WithParamInterface<SourceRow> {};

// A fatal assertion returns only from this helper; the test that called it records the failure and
// goes on. The record's "v1" is the same text the test puts in built-from.txt, so the expected
// built value holds for every row.
void write_release(const fs::path& build, release::InstallKind kind) {
    ASSERT_TRUE(release::write_record_file(build, release::Record{"v1", "game.zip", kind, std::nullopt}));
}

TEST_P(UpdateCheckSource, AsksTheRemoteOnlyForBuildsOfItsBranch) {
    records::Project project = git_project();
    // A plain word instead of a commit shows that the built value is passed on as text and need
    // not be something the remote knows.
    const fs::path build = install_build(project, "v1");
    GetParam().change(project, build);

    const jobs::UpdateCheck found = check(project);
    // Where the remote must not be asked, the answer has to be empty, although the remote exists
    // and the file hook is on.
    EXPECT_EQ(found.latest, GetParam().asks_remote ? std::optional(remote_commit()) : std::nullopt);
    // What is installed is read the same way whatever the source.
    EXPECT_TRUE(found.installed);
    EXPECT_EQ(found.built, "v1");
    EXPECT_TRUE(found.activity);
}

// Only the untouched git build asks for the head. A release record stops it whatever its kind, and
// so does one that is cut off after "{": a record that cannot be read does not turn the folder
// back into a git build, and built still comes out as "v1" from built-from.txt.
INSTANTIATE_TEST_SUITE_P(
    Sources, UpdateCheckSource,
    ::testing::Values(
        SourceRow{"plain git build", [](records::Project&, const fs::path&) {}, true},
        SourceRow{"listing marks it taken down", [](records::Project& p, const fs::path&) { p.listing.nuked = "x"; },
                  false},
        SourceRow{"project has a download link",
                  [](records::Project& p, const fs::path&) { p.download = "https://example.test/game.zip"; }, false},
        SourceRow{"release record of kind repo",
                  [](records::Project&, const fs::path& b) { write_release(b, release::InstallKind::repo); }, false},
        SourceRow{"release record of kind zip",
                  [](records::Project&, const fs::path& b) { write_release(b, release::InstallKind::zip); }, false},
        SourceRow{"release record that cannot be read",
                  [](records::Project&, const fs::path& b) { put_file(b / "release.json", "{"); }, false}),
    kv_test::RowName{});

TEST_F(UpdateCheckTest, GitProjectWithAMirrorGetsTheMirrorsHead) {
    records::Project project = git_project();
    install_build(project, remote_commit());
    // The mirror holds a different file from the game's remote, so its head is a different commit
    // and the last check can tell the two apart. remote_ is not touched here and still names the
    // game's repository.
    const fs::path mirror = make_remote("mirror", {{"other.txt", "m"}});
    project.listing.mirror = file_url(mirror);

    const jobs::UpdateCheck found = check(project);
    EXPECT_EQ(found.latest, git_in(mirror, {"rev-parse", "main"}));
    EXPECT_NE(found.latest, remote_commit());
}

TEST_F(UpdateCheckTest, RemoteIsNotAskedWithoutTheFileHook) {
    const records::Project project = git_project();
    EXPECT_EQ(check(project, false).latest, std::nullopt);
}

// Projects that run a program of their own: what is installed is that
// program, and neither the build's version nor a remote is asked for.
struct OwnProgramRow {
    const char* name;
    // Gets the test's root for programs anywhere on disk and the workspace for archive programs,
    // which are looked up below the project's repo folder.
    std::function<void(records::Project&, const fs::path& root, const workspace::Workspace&)> set_up;
    bool installed;
    // The fixed word "local" for a local program, present or not; empty for an archive program.
    std::optional<std::string> built;
    bool reads_activity;
};

class UpdateCheckOwnProgram : public UpdateCheckTest, public ::testing::WithParamInterface<OwnProgramRow> {};

TEST_P(UpdateCheckOwnProgram, InstalledWhenTheProgramIsThere) {
    records::Project project = git_project();
    // A complete git build is there in every row. So a row that expects "not installed" also
    // proves that the build's own release program does not count, and no row may report the commit
    // written here.
    install_build(project, remote_commit());
    GetParam().set_up(project, root(), workspace_);

    const jobs::UpdateCheck found = check(project);
    EXPECT_EQ(found.installed, GetParam().installed);
    EXPECT_EQ(found.built, GetParam().built);
    // The remote could be reached, since the hook is on, so an empty value means that the program
    // of its own rules the question out.
    EXPECT_EQ(found.latest, std::nullopt);
    EXPECT_EQ(found.activity.has_value(), GetParam().reads_activity);
    EXPECT_EQ(found.own_launcher, std::nullopt);
}

void local_program(records::Project& project, const fs::path& path) { project.local_exe = path.string(); }
// The name is relative, unlike the full path a local program carries; the rows put the matching
// file below repo_dir.
void archive_program(records::Project& project, const std::string& name) {
    project.archive_exe = records::TextPath::from_text(name).value();
}

// A local program must be a file. An archive program may also be a folder, but only an app bundle:
// "Game.app" counts and "Game" does not. The archive rows expect activity even when the program is
// gone, because the build folder it is read from is still there.
INSTANTIATE_TEST_SUITE_P(
    Programs, UpdateCheckOwnProgram,
    ::testing::Values(OwnProgramRow{"local program present",
                                    [](records::Project& p, const fs::path& r, const workspace::Workspace&) {
                                        put_file(r / "own/game", "x");
                                        local_program(p, r / "own/game");
                                    },
                                    true, "local", false},
                      OwnProgramRow{"local program gone",
                                    [](records::Project& p, const fs::path& r, const workspace::Workspace&) {
                                        local_program(p, r / "own/gone");
                                    },
                                    false, "local", false},
                      OwnProgramRow{"local program is a folder",
                                    [](records::Project& p, const fs::path& r, const workspace::Workspace&) {
                                        // The path exists, so a plain test for existence would
                                        // wrongly take it as installed.
                                        fs::create_directories(r / "own/folder");
                                        local_program(p, r / "own/folder");
                                    },
                                    false, "local", false},
                      OwnProgramRow{"archive program present",
                                    [](records::Project& p, const fs::path&, const workspace::Workspace& w) {
                                        put_file(w.repo_dir(p.repo) / "bin/game", "x");
                                        archive_program(p, "bin/game");
                                    },
                                    true, std::nullopt, true},
                      OwnProgramRow{"archive program is an app bundle",
                                    [](records::Project& p, const fs::path&, const workspace::Workspace& w) {
                                        // An app bundle is a folder that macOS treats as one
                                        // program, which is why this folder is accepted.
                                        fs::create_directories(w.repo_dir(p.repo) / "Game.app/Contents");
                                        archive_program(p, "Game.app");
                                    },
                                    true, std::nullopt, true},
                      OwnProgramRow{"archive program is a plain folder",
                                    [](records::Project& p, const fs::path&, const workspace::Workspace& w) {
                                        fs::create_directories(w.repo_dir(p.repo) / "Game");
                                        archive_program(p, "Game");
                                    },
                                    false, std::nullopt, true},
                      OwnProgramRow{"archive program gone",
                                    [](records::Project& p, const fs::path&, const workspace::Workspace&) {
                                        archive_program(p, "bin/game");
                                    },
                                    false, std::nullopt, true}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
