// Whether a window's process belongs to a play's tree: the parent walk over
// a fixture /proc tree, and a held root that has ended, whose id may since
// have gone to another program.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "platform/process_ancestry.h"
#include "platform/stop_programs.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kelvoranth::platform {
namespace {

struct AncestryRow {
    const char* name;
    ProcessId pid;
    bool in_tree;
};

class ProcessAncestry : public ::testing::TestWithParam<AncestryRow> {
protected:
    static void SetUpTestSuite() {
        proc_ = new testing::TempDir();
        // 100 is the play's root; 200 its child, 300 a grandchild whose
        // program name holds parentheses and a fake parent; 400 is unrelated;
        // 600 and 601 name each other; 700's parent 650 is gone.
        const auto write = [](ProcessId pid, const std::string& stat) {
            const auto folder = proc_->path() / std::to_string(pid);
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "stat") << stat;
        };
        write(100, "100 (sh) S 1 100 100 0");
        write(200, "200 (launcher) S 100 100 100 0");
        write(300, "300 (game) S 7 (x) S 200 100 100 0");
        write(400, "400 (editor) S 1 400 400 0");
        write(600, "600 (a) S 601 600 600 0");
        write(601, "601 (b) S 600 600 600 0");
        write(700, "700 (orphan) S 650 700 700 0");
        write(800, "800 (broken) S");
        // A read that fails as one of a process ending under it does (the
        // stream library throws there): a folder read as a file.
        std::filesystem::create_directories(proc_->path() / "850" / "stat");
    }
    static void TearDownTestSuite() {
        delete proc_;
        proc_ = nullptr;
    }
    static testing::TempDir* proc_;
};
testing::TempDir* ProcessAncestry::proc_ = nullptr;

TEST_P(ProcessAncestry, WalksTheParentsToTheRoot) {
    EXPECT_EQ(is_in_process_tree(GetParam().pid, 100, proc_->path()), GetParam().in_tree);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, ProcessAncestry,
    ::testing::Values(AncestryRow{"the_root", 100, true}, AncestryRow{"a_child", 200, true},
                      AncestryRow{"a_grandchild_with_parentheses", 300, true},
                      AncestryRow{"an_unrelated_program", 400, false}, AncestryRow{"a_parent_loop", 600, false},
                      AncestryRow{"a_missing_parent", 700, false}, AncestryRow{"an_unreadable_stat", 800, false},
                      AncestryRow{"a_stat_whose_read_fails", 850, false}, AncestryRow{"no_such_process", 900, false},
                      AncestryRow{"process_one", 1, false}),
    kv_test::RowName{});

TEST(ProcessAncestryHeld, AnEndedRootNoLongerOwnsItsId) {
    pid_t child = -1;
    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("60"), nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    auto held = HeldProcess::hold(child);
    ASSERT_TRUE(held);
    EXPECT_TRUE(is_in_process_tree(static_cast<ProcessId>(child), *held));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Whatever holds that id from now on is not the play's.
    EXPECT_FALSE(is_in_process_tree(static_cast<ProcessId>(child), *held));
}

}  // namespace
}  // namespace kelvoranth::platform
