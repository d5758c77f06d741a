// A child of the launcher's process start ends when the launcher is killed,
// and lives on when only the thread that started it ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <expected>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/captured_run.h"
#include "platform/child_process.h"
#include "platform/stop_programs.h"
#include "support/row_name.h"

namespace kelvoranth::platform {
namespace {

struct LifetimeCase {
    std::string_view name;
    std::string_view mode;  // how the parent starts its child (child_starter.cpp)
    bool outlives;
    friend void PrintTo(const LifetimeCase& c, std::ostream* os) { *os << c.name; }
};

// "State" and the signals waiting for the whole process, from its status file.
struct ProcessStatus {
    char state = '?';
    unsigned long long shared_pending = 0;
};

std::optional<ProcessStatus> status_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    if (!in) return std::nullopt;
    ProcessStatus status;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "State:") fields >> status.state;
        if (key == "ShdPnd:") fields >> std::hex >> status.shared_pending;
    }
    return status;
}

std::string read_line(const UniqueFd& fd) {
    std::string line;
    char c = 0;
    while (::read(fd.get(), &c, 1) == 1 && c != '\n') line += c;
    return line;
}

bool ends_within(const HeldProcess& process, std::chrono::seconds limit) {
    for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(50)) {
        if (process.has_ended()) return true;
        ::poll(nullptr, 0, 50);
    }
    return process.has_ended();
}

// The test's parent (child_starter.cpp) in `mode`, and the words of the first
// line it prints.
struct StartedParent {
    std::expected<StartedChild, std::string> parent;
    std::istringstream line;
};
StartedParent start_parent(std::string_view mode) {
    Command command;
    command.program = KV_CHILD_STARTER;
    command.args = {std::string(mode)};
    StartedParent started{start_child(command, {ChildStream::pipe, ChildStream::null_device}), {}};
    if (started.parent) started.line.str(read_line(started.parent->output));
    return started;
}

class ChildEndsWithParent : public ::testing::TestWithParam<LifetimeCase> {};

bool is_told_to_end(const ProcessStatus& status) {
    return status.state == 'Z' || (status.shared_pending & (1ULL << (SIGTERM - 1))) != 0;
}

// The parent-death signal goes out while the parent ends, before it can be
// waited for: once the thread or the parent is gone, the child's status
// already shows whether it was told to end.
TEST_P(ChildEndsWithParent, EndsWithItsParentProcessNotWithTheStartingThread) {
    Command parent_command;
    parent_command.program = KV_CHILD_STARTER;
    parent_command.args = {std::string(GetParam().mode)};
    auto parent = start_child(parent_command, {ChildStream::pipe, ChildStream::null_device});
    ASSERT_TRUE(parent) << parent.error();
    const pid_t child = std::stoi("0" + read_line(parent->output));
    ASSERT_GT(child, 0) << "the parent could not start its child";
    const std::optional<HeldProcess> held = HeldProcess::hold(child);
    ASSERT_TRUE(held);

    const std::optional<ProcessStatus> before = status_of(child);
    ASSERT_TRUE(before);
    EXPECT_FALSE(is_told_to_end(*before)) << "the child was told to end while its parent lives";

    ::kill(parent->pid, SIGKILL);
    (void)wait_for_exit(parent->pid);
    reap_child(parent->pid);
    if (GetParam().outlives) {
        const std::optional<ProcessStatus> after = status_of(child);
        ASSERT_TRUE(after) << "the child ended with its parent";
        EXPECT_FALSE(is_told_to_end(*after)) << "the child was told to end with its parent";
        held->signal(SIGKILL);
    } else {
        EXPECT_TRUE(ends_within(*held, std::chrono::seconds(30))) << "the child outlived its killed parent";
        if (!held->has_ended()) held->signal(SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, ChildEndsWithParent,
                         ::testing::Values(LifetimeCase{"started_at_once", "direct", false},
                                           LifetimeCase{"started_from_a_thread_that_ended", "thread", false},
                                           LifetimeCase{"started_to_outlive_its_parent", "outliving", true}),
                         kv_test::RowName{});

// A copy of a process made by a fork alone starts children of its own (no
// spawning thread came with it), and they end with the copy.
TEST(ChildEndOfAForkedCopy, StartsChildrenThatEndWithIt) {
    StartedParent started = start_parent("forked");
    auto& parent = started.parent;
    ASSERT_TRUE(parent) << parent.error();
    pid_t copy = 0;
    pid_t child = 0;
    started.line >> copy >> child;
    const std::optional<HeldProcess> held_copy = HeldProcess::hold(copy);
    const std::optional<HeldProcess> held_child = HeldProcess::hold(child);
    ::kill(parent->pid, SIGKILL);
    (void)wait_for_exit(parent->pid);
    reap_child(parent->pid);
    ASSERT_GT(child, 0) << "the copy could not start its child";
    ASSERT_TRUE(held_copy && held_child);
    held_copy->signal(SIGKILL);
    EXPECT_TRUE(ends_within(*held_child, std::chrono::seconds(30))) << "the copy's child outlived it";
    if (!held_child->has_ended()) held_child->signal(SIGKILL);
}

// The group keeper is forked, without an exec, from a launcher whose other
// threads may hold a lock at that moment; it must never wait for one, nor
// hold the launcher's own output: a launcher's output that never closes
// keeps whoever reads it waiting for ever. Each round forks a keeper while
// threads start and end beside it.
TEST(GroupKeeper, LetsGoOfTheLaunchersOutputHoweverBusyTheLauncherWas) {
    Command command;
    command.program = KV_CHILD_STARTER;
    command.args = {"busy"};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The bound only ends a hang: a round takes a fraction of a second.
        const auto run = run_captured(command, {.time_limit = std::chrono::seconds(60)});
        ASSERT_TRUE(run) << run.error();
        ASSERT_EQ(run->output, "started\n");
    }
}

// The processes whose descriptor `fd` is `pipe` ("pipe:[N]"), named `name`.
std::vector<pid_t> holders_of(const std::string& pipe, int fd, std::string_view name) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (command != name) continue;
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path() / "fd" / std::to_string(fd), unreadable).string() == pipe)
            found.push_back(std::stoi(id));
    }
    return found;
}

// A child started to outlive the launcher goes on writing after the launcher
// has gone (nobody is left to read it but the heir of its pipe), and the
// heir goes with the child.
TEST(OutlivingChild, WritesOnAfterItsParentIsKilledAndItsHeirEndsWithIt) {
    StartedParent started = start_parent("outliving-writer");
    auto& parent = started.parent;
    ASSERT_TRUE(parent) << parent.error();
    pid_t child = 0;
    std::string pipe;
    started.line >> child >> pipe;
    ASSERT_GT(child, 0) << "the parent could not start its writer";
    const std::optional<HeldProcess> held = HeldProcess::hold(child);
    ASSERT_TRUE(held);
    // The heir sets itself up on its own, a moment after the start returned.
    std::size_t heirs = 0;
    for (int i = 0; i < 600 && heirs == 0; ++i) {
        heirs = holders_of(pipe, 4, "kelvoranth-heir").size();
        if (heirs == 0) ::poll(nullptr, 0, 50);
    }
    EXPECT_EQ(heirs, 1U) << "no heir holds the writer's pipe";

    ::kill(parent->pid, SIGKILL);
    (void)wait_for_exit(parent->pid);
    reap_child(parent->pid);
    // A hundred lines' time: a writer nobody reads would have ended at its first.
    EXPECT_FALSE(ends_within(*held, std::chrono::seconds(2))) << "the writer ended with its parent";

    held->signal(SIGKILL);
    ASSERT_TRUE(ends_within(*held, std::chrono::seconds(30)));
    bool is_heir_gone = false;
    for (int i = 0; i < 600 && !is_heir_gone; ++i) {
        is_heir_gone = holders_of(pipe, 4, "kelvoranth-heir").empty();
        if (!is_heir_gone) ::poll(nullptr, 0, 50);
    }
    EXPECT_TRUE(is_heir_gone) << "the heir outlived the writer";
}

}  // namespace
}  // namespace kelvoranth::platform
