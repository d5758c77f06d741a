// Choosing an install folder: when it applies at once, when it waits for the
// player's answer, and the folders it may not lie in.
#include <gtest/gtest.h>

#include "launcher/move/install_dir.h"
#include "state/state_bench.h"

namespace kelvoranth::move {
namespace {

namespace fs = std::filesystem;
using state::LauncherState;
using state::testing_support::StateBench;
using state::testing_support::write_file;

// Drives the choice of an install folder on a launcher state loaded from a temporary workspace.
// Without installed projects a request takes effect at once: settings and workspace change
// together and findings about the old folder are dropped. With projects it waits in pending_move
// for an answer, and a target inside a moved folder is refused. The last test calls
// start_projects_move directly, to show that it gives way to a running job and checks the target
// itself. Folders are compared by path components, with case counting.
TEST(SameFolder, ComparesComponents) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {Case{"/x/Kelvoranth", "/x/Kelvoranth/", true}, Case{"/x//Kelvoranth", "/x/Kelvoranth", true},
                          Case{"/x/./Kelvoranth", "/x/Kelvoranth", true},
                          Case{"/x/Kelvoranth2", "/x/Kelvoranth", false}, Case{"/x/kelvoranth", "/x/Kelvoranth", false}})
        EXPECT_EQ(same_folder(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(RequestInstallDir, AppliesAtOnceWithoutInstalledProjects) {
    StateBench bench;
    LauncherState state = bench.load();
    fs::create_directories(bench.workspace() / "repos");  // empty: nothing installed
    // Gives the state a check time and an update check, so that the test can see both dropped
    // along with the old folder.
    state.projects_checked_at = std::chrono::steady_clock::now();
    (*state.update_checks->lock())->emplace("a/b", jobs::UpdateCheck{});

    const fs::path chosen = bench.root() / "elsewhere" / "Kelvoranth";
    ASSERT_TRUE(request_install_dir(state, chosen));
    EXPECT_FALSE(state.pending_move);
    EXPECT_EQ(state.settings.install_dir, chosen.string());
    EXPECT_EQ(state.workspace->data_dir(), chosen);
    EXPECT_TRUE((*state.update_checks->lock())->empty());
    EXPECT_FALSE(state.projects_checked_at);

    ASSERT_TRUE(request_install_dir(state, workspace::default_data_dir() / ""));
    EXPECT_EQ(state.settings.install_dir, "");
    EXPECT_EQ(state.workspace->data_dir(), workspace::default_data_dir());
}

TEST(RequestInstallDir, InstalledProjectsWaitForTheAnswer) {
    StateBench bench;
    LauncherState state = bench.load();
    // One project folder below repos is enough to count as installed, unlike the empty repos of
    // the test above.
    write_file(bench.workspace() / "repos" / "a_b" / "README", "x");

    ASSERT_TRUE(request_install_dir(state, bench.workspace() / ""));  // the current folder
    EXPECT_FALSE(state.pending_move);

    ASSERT_TRUE(request_install_dir(state, bench.root() / "first"));
    // A later request replaces the waiting one: the target becomes second, while the source stays
    // the current workspace.
    ASSERT_TRUE(request_install_dir(state, bench.root() / "second"));
    ASSERT_TRUE(state.pending_move);
    // The pair holds the old folder first and the new one second.
    EXPECT_EQ(state.pending_move->first, bench.workspace());
    EXPECT_EQ(state.pending_move->second, bench.root() / "second");
    EXPECT_EQ(state.settings.install_dir, bench.workspace().native());  // unchanged until answered
}

// The move would copy a folder into itself and then remove both.
TEST(RequestInstallDir, RefusesAFolderInsideAMovedFolder) {
    StateBench bench;
    LauncherState state = bench.load();
    write_file(bench.workspace() / "repos" / "a_b" / "README", "x");
    // By its spelling data-link lies outside the workspace, but it leads into data. The refusal
    // below therefore needs links resolved, not just paths compared. The link is made first and
    // dangles until the next line creates its target.
    fs::create_directory_symlink(bench.workspace() / "data", bench.root() / "data-link");
    fs::create_directories(bench.workspace() / "data");

    // The cache entry is a moved folder itself and not one inside it, and it is refused as well.
    for (const fs::path& inside :
         {bench.workspace() / "repos" / "Kelvoranth", bench.workspace() / "deleted-saves" / "x" / "Kelvoranth",
          bench.workspace() / "cache", bench.root() / "data-link" / "Kelvoranth"}) {
        auto asked = request_install_dir(state, inside);
        ASSERT_FALSE(asked) << inside;
        EXPECT_EQ(asked.error(),
                  "Choose an install folder outside the current install folder's project and save folders.");
        EXPECT_FALSE(state.pending_move) << inside;
    }
    // Beside the moved folders, or in one whose name only begins like them.
    for (const fs::path& beside : {bench.workspace() / "logs" / "Kelvoranth", bench.workspace() / "repos2"}) {
        EXPECT_TRUE(request_install_dir(state, beside)) << beside;
        EXPECT_TRUE(state.pending_move) << beside;
    }
}

TEST(StartProjectsMove, DoesNothingWhileAJobRuns) {
    StateBench bench;
    LauncherState state = bench.load();
    write_file(bench.workspace() / "repos" / "a_b" / "README", "x");
    {
        // The block ends the lock before start_projects_move runs, since that call has to look at
        // the same job.
        auto held = state.main_job->lock();
        (*held)->running = true;
        (*held)->stage = "Playing";
    }
    // A busy job is not reported as an error: the call succeeds, and the old stage and the
    // untouched folders show that no move began.
    ASSERT_TRUE(start_projects_move(state, bench.changed(), bench.workspace(), bench.root() / "new"));
    EXPECT_EQ((*state.main_job->lock())->stage, "Playing");
    EXPECT_TRUE(fs::exists(bench.workspace() / "repos" / "a_b" / "README"));
    EXPECT_FALSE(fs::exists(bench.root() / "new"));
    (*state.main_job->lock())->running = false;

    // With the job idle again, the target below repos gets as far as the check and is refused
    // before a file is moved.
    auto refused = start_projects_move(state, bench.changed(), bench.workspace(), bench.workspace() / "repos" / "in");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(fs::exists(bench.workspace() / "repos" / "a_b" / "README"));
}

}  // namespace
}  // namespace kelvoranth::move
