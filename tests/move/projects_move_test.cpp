// The move thread: across file systems (copy, links kept as links), on one
// file system (rename), merging into a folder already there, and stopping at
// a folder that cannot be moved.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "launcher/move/install_dir.h"
#include "launcher/move/projects_move.h"
#include "state/state_bench.h"
#include "support/temp_dir.h"

namespace kelvoranth::move {
namespace {

namespace fs = std::filesystem;
using state::testing_support::wait_ended;
using state::testing_support::write_file;

// A folder on the memory file system, which is never the one of /tmp.
class ShmDir {
public:
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable string. If it
    // fails, path_ stays empty, and the test using the class has to check for that.
    ShmDir() {
        std::string pattern = "/dev/shm/kv-move-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ShmDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would remove it
    // under the other.
    ShmDir(const ShmDir&) = delete;
    ShmDir& operator=(const ShmDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as empty text, so a missing file shows up as a mismatch with
// the expected bytes.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a finished move leaves behind: a copy of the job, and the number of update checks that were
// not dropped.
struct Moved {
    jobs::Job job;
    std::size_t checks_left = 0;
};

// Runs the move on the calling thread, so it has ended when this returns. The job is marked as
// running beforehand, and one update check is put in so that a count of 0 afterwards proves they
// were cleared.
Moved move_now(const fs::path& from, const fs::path& to) {
    jobs::SharedJob job = jobs::make_job();
    (*job->lock())->running = true;
    auto checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
    (*checks->lock())->emplace("a/b", jobs::UpdateCheck{true});
    run_projects_move(from, to, job, jobs::ChangeSignal{}, checks);
    // Both values are copied out under their locks, so the tests can read them without locking.
    return {**job->lock(), (*checks->lock())->size()};
}

// Picks the log lines with the given start, in log order, and copies them into strings of their
// own.
std::vector<std::string> lines_starting(const jobs::JobLog& log, std::string_view start) {
    std::vector<std::string> found;
    for (const std::string_view line : log)
        if (line.starts_with(start)) found.emplace_back(line);
    return found;
}

// Expects one line for each moved folder in the order of moved_folders, whether or not the source
// has it: the first test creates only repos and data, yet wants the full list.
std::vector<std::string> moving_lines(const fs::path& from) {
    std::vector<std::string> lines;
    for (const auto name : moved_folders) lines.push_back("moving " + (from / name).string());
    return lines;
}

TEST(ProjectsMove, AcrossFileSystemsCopiesKeepsLinksAndRemovesTheOld) {
    ShmDir shm;
    // With an empty path the folders below would become relative and land in the working
    // directory, so the test stops here.
    ASSERT_FALSE(shm.path().empty());
    testing::TempDir tmp;
    // The source is on the memory file system and the target in the temporary folder. A rename
    // cannot cross file systems, which forces the copy.
    const fs::path from = shm.path() / "Kelvoranth";
    const fs::path to = tmp.path() / "new" / "Kelvoranth";
    write_file(from / "repos" / "a_b" / "src" / "main.rs", "fn main() {}");
    // A relative target is resolved from the link's own folder. Kept as text, it leads to the
    // copied main.rs after the move.
    fs::create_symlink("src/main.rs", from / "repos" / "a_b" / "entry");
    // A copy that followed links would fail on this one, as nothing exists at its target.
    fs::create_symlink("/nowhere/at/all", from / "repos" / "a_b" / "dangling");
    write_file(from / "data" / "a_b" / "saves" / "slot1", "save");
    write_file(from / "logs" / "launcher.log", "stays");  // not a moved folder

    const Moved moved = move_now(from, to);

    EXPECT_FALSE(moved.job.running);
    EXPECT_FALSE(moved.job.failed);
    EXPECT_EQ(moved.job.stage, "Moved: projects are in the new folder");
    EXPECT_EQ(moved.checks_left, 0u);
    EXPECT_EQ(lines_starting(moved.job.log, "moving "), moving_lines(from));
    const auto copied = lines_starting(moved.job.log, "copied ");
    // Copying logs nested folders too, not just the top one: data/a_b/saves has a line of its own.
    EXPECT_NE(std::ranges::find(copied, "copied " + (from / "repos").string()), copied.end());
    EXPECT_NE(std::ranges::find(copied, "copied " + (from / "data" / "a_b" / "saves").string()), copied.end());

    EXPECT_EQ(read_file(to / "repos" / "a_b" / "src" / "main.rs"), "fn main() {}");
    EXPECT_EQ(read_file(to / "data" / "a_b" / "saves" / "slot1"), "save");
    ASSERT_TRUE(fs::is_symlink(to / "repos" / "a_b" / "entry"));
    EXPECT_EQ(fs::read_symlink(to / "repos" / "a_b" / "entry"), "src/main.rs");
    // is_symlink looks at the link itself, whereas exists would follow it and report false.
    ASSERT_TRUE(fs::is_symlink(to / "repos" / "a_b" / "dangling"));
    EXPECT_EQ(fs::read_symlink(to / "repos" / "a_b" / "dangling"), "/nowhere/at/all");
    EXPECT_FALSE(fs::exists(from / "repos"));
    EXPECT_FALSE(fs::exists(from / "data"));
    EXPECT_TRUE(fs::exists(from / "logs" / "launcher.log"));
    EXPECT_FALSE(fs::exists(to / "logs"));
}

TEST(ProjectsMove, OnOneFileSystemRenamesAndMergesIntoAnExistingFolder) {
    testing::TempDir tmp;
    const fs::path from = tmp.path() / "old";
    const fs::path to = tmp.path() / "new";
    write_file(from / "repos" / "a_b" / "README", "old a");
    write_file(from / "repos" / "c_d" / "README", "old c");
    write_file(from / "target" / "a_b" / "game", "bin");
    // The project c_d is on both sides and the moved README replaces this one, while e_f exists
    // only here and has to survive. A rename cannot put a folder over one with content, so repos
    // is merged by copying.
    write_file(to / "repos" / "c_d" / "README", "new c");
    write_file(to / "repos" / "e_f" / "README", "new e");

    const Moved moved = move_now(from, to);

    EXPECT_EQ(moved.job.stage, "Moved: projects are in the new folder");
    EXPECT_EQ(lines_starting(moved.job.log, "moving "), moving_lines(from));
    // Only the existing "repos" was copied; "target" was renamed.
    const auto copied = lines_starting(moved.job.log, "copied ");
    // all_of is true for an empty list, so the list must first be shown to have lines.
    EXPECT_FALSE(copied.empty());
    EXPECT_TRUE(std::ranges::all_of(
        copied, [&](const std::string& l) { return l.starts_with("copied " + (from / "repos").string()); }));
    EXPECT_EQ(read_file(to / "repos" / "a_b" / "README"), "old a");
    EXPECT_EQ(read_file(to / "repos" / "c_d" / "README"), "old c");
    EXPECT_EQ(read_file(to / "repos" / "e_f" / "README"), "new e");
    EXPECT_EQ(read_file(to / "target" / "a_b" / "game"), "bin");
    EXPECT_FALSE(fs::exists(from / "repos"));
    EXPECT_FALSE(fs::exists(from / "target"));
}

TEST(ProjectsMove, StopsAtTheFolderThatFails) {
    testing::TempDir tmp;
    const fs::path from = tmp.path() / "old";
    const fs::path to = tmp.path() / "new";
    write_file(from / "repos" / "a_b" / "README", "a");
    write_file(from / "target" / "a_b" / "game", "bin");
    write_file(from / "data" / "a_b" / "slot", "save");
    // Neither a rename nor a copy can put the folder target where a regular file stands, so the
    // move fails there, after repos.
    write_file(to / "target", "a file where the folder belongs");

    const Moved moved = move_now(from, to);

    EXPECT_FALSE(moved.job.running);
    EXPECT_TRUE(moved.job.failed);
    EXPECT_EQ(moved.job.stage, "Failed");
    // The update checks are dropped after a failure too; by then repos has already moved.
    EXPECT_EQ(moved.checks_left, 0u);
    ASSERT_FALSE(moved.job.log.empty());
    EXPECT_TRUE(moved.job.log.back().starts_with("ERROR: could not move " + (from / "target").string() + ": "))
        << moved.job.log.back();
    EXPECT_EQ(lines_starting(moved.job.log, "moving ").size(), 2u);  // nothing after the failing folder
    EXPECT_TRUE(fs::exists(to / "repos" / "a_b" / "README"));        // before it: moved
    EXPECT_TRUE(fs::exists(from / "target" / "a_b" / "game"));       // the failing one stays
    EXPECT_TRUE(fs::exists(from / "data" / "a_b" / "slot"));         // after it: untouched
}

// The answer "move" applies the new folder, then the job moves the projects.
TEST(ProjectsMove, StartedMoveEndsTheMainJob) {
    state::testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    write_file(bench.workspace() / "repos" / "a_b" / "README", "a");
    const fs::path to = bench.root() / "new";
    // A project is installed, so this only stores the wish in pending_move; nothing moves until
    // the answer.
    ASSERT_TRUE(request_install_dir(state, to));
    ASSERT_TRUE(state.pending_move);
    // Copied out first, because move_pending_projects empties pending_move and the old path is
    // needed for the last check.
    const fs::path from = state.pending_move->first;
    ASSERT_TRUE(move_pending_projects(state));
    EXPECT_FALSE(state.pending_move);
    // The move runs on its own thread. The stage and the folders have their final state only once
    // the job has ended.
    ASSERT_TRUE(wait_ended(state.main_job));
    EXPECT_EQ((*state.main_job->lock())->stage, "Moved: projects are in the new folder");
    EXPECT_EQ(state.workspace->data_dir(), to);
    EXPECT_TRUE(fs::exists(to / "repos" / "a_b" / "README"));
    EXPECT_FALSE(fs::exists(from / "repos"));
}

}  // namespace
}  // namespace kelvoranth::move
