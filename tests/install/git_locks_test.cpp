// Git's lock files in a clone: removed when no program that may hold them
// works in the clone, left in place with a sentence while one does, on real
// folders with a real program working in them.
#include "install/git_locks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

void make_empty_lock_file(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "";
}

class GitLocks : public ::testing::Test {
protected:
    GitLocks() {
        for (const char* name : {"shallow.lock", "index.lock", "refs/heads/main.lock", "modules/sub/index.lock"})
            make_empty_lock_file(git() / name);
        make_empty_lock_file(git() / "objects" / "pack" / "keep.lock");
        make_empty_lock_file(git() / "HEAD");
    }
    [[nodiscard]] fs::path clone() const { return dir_.path() / "clone"; }
    [[nodiscard]] fs::path git() const { return clone() / ".git"; }
    std::vector<std::string> lines_;
    std::function<void(std::string_view)> log = [this](std::string_view line) { lines_.emplace_back(line); };

private:
    testing::TempDir dir_;
};

TEST_F(GitLocks, StaleLocksGoBeforeTheNextCommandAndNothingElseDoes) {
    ASSERT_TRUE(clear_stale_git_locks(clone(), log));
    for (const char* name : {"shallow.lock", "index.lock", "refs/heads/main.lock", "modules/sub/index.lock"})
        EXPECT_FALSE(fs::exists(git() / name)) << name;
    EXPECT_TRUE(fs::exists(git() / "HEAD"));
    EXPECT_TRUE(fs::exists(git() / "objects" / "pack" / "keep.lock")) << "the object store was walked";
    ASSERT_EQ(lines_.size(), 4U);
    EXPECT_THAT(lines_.front(), HasSubstr(", left by a git that no longer runs."));
}

// Time that passes only by the waits asked of it, each at once: a look
// through every process that is slow on a busy machine takes none of the
// patience, so the wait is the same every run.
class WaitOnlyClock final : public platform::Clock {
public:
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::now();
    }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override {
        return std::chrono::steady_clock::time_point(waited());
    }
    void sleep_for(std::chrono::nanoseconds duration) const override { waited_ += duration.count(); }
    [[nodiscard]] std::chrono::nanoseconds waited() const { return std::chrono::nanoseconds(waited_.load()); }

private:
    mutable std::atomic<std::int64_t> waited_{0};
};

// A program working in the clone may be the git that holds the lock: the
// clone is waited for, then refused, and every lock stays.
TEST_F(GitLocks, ALiveProgramInTheCloneIsWaitedForThenRefused) {
    const WaitOnlyClock clock;
    const platform::ClockOverride use_clock(clock);
    platform::Command sleeper;
    sleeper.program = "sleep";
    sleeper.args = {"600"};
    sleeper.working_dir = git();
    auto child =
        platform::start_child(sleeper, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    ASSERT_TRUE(child) << child.error();
    const auto stop = [&] {
        ::kill(child->pid, SIGKILL);
        (void)platform::wait_for_exit(child->pid);
        platform::reap_child(child->pid);
    };

    const auto refused = clear_stale_git_locks(clone(), log, std::chrono::milliseconds(300));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Another program is still working in " + clone().string() + " (process " +
                                   std::to_string(child->pid) + ", sleep): let it finish or close it, then try again.");
    EXPECT_TRUE(fs::exists(git() / "shallow.lock"));
    ASSERT_EQ(lines_.size(), 1U);
    EXPECT_THAT(lines_.front(), StartsWith("Waiting for another program working in "));
    EXPECT_EQ(clock.waited(), std::chrono::milliseconds(300)) << "the whole patience was waited";

    stop();
    EXPECT_TRUE(clear_stale_git_locks(clone(), log, std::chrono::milliseconds(300)));
    EXPECT_FALSE(fs::exists(git() / "shallow.lock"));
}

// A shell or an editor open in the project's files holds no git lock.
TEST_F(GitLocks, AProgramInTheProjectsFilesStopsNothing) {
    platform::Command sleeper;
    sleeper.program = "sleep";
    sleeper.args = {"600"};
    sleeper.working_dir = clone();
    auto child =
        platform::start_child(sleeper, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    ASSERT_TRUE(child) << child.error();
    const auto cleared = clear_stale_git_locks(clone(), log, std::chrono::nanoseconds(0));
    ::kill(child->pid, SIGKILL);
    (void)platform::wait_for_exit(child->pid);
    platform::reap_child(child->pid);
    EXPECT_TRUE(cleared) << cleared.error();
    EXPECT_FALSE(fs::exists(git() / "shallow.lock"));
}

}  // namespace
}  // namespace kelvoranth::install
