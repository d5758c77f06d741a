// Folder removal with retries, the trash emptier, and stopping programs that
// run from a folder, with real folders and real child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/workspace/folder_removal.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::workspace {
namespace {

// Records waits instead of sleeping, so the 22 s schedule runs at once.
class RecordingClock : public platform::Clock {
public:
    // Both time readings pass through to the real clocks, so only sleeping is faked: a recorded
    // wait does not move either time forward.
    std::chrono::system_clock::time_point system_now() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point steady_now() const override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::nanoseconds d) const override { waits.push_back(d); }
    // Mutable because `sleep_for` is const in the interface. Waits are kept in call order, so the
    // first and last entries are the ends of the retry schedule.
    mutable std::vector<std::chrono::nanoseconds> waits;
};

// Forks a child that leads its own process group, enters `cwd` and runs `argv[0]`, which must be a
// path because execv does not search PATH. The parent returns at once, possibly before the new
// program is in place, so callers pause before acting on it. The caller must also reap the child,
// here through `ended_by` or waitpid.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& cwd) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // `_exit` ends the forked copy without running the test process's exit handlers or
        // flushing its inherited buffers a second time. Such an exit is not a death by signal, so
        // `ended_by` answers false for it.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        std::vector<char*> args;
        // execv takes pointers to non-const char. The strings stay alive in `argv` until the new
        // program replaces this process image.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Whether the child ended by `signal` within a few seconds.
bool ended_by(pid_t pid, int signal) {
    // 300 polls of 10 ms give the child about 3 s. One that outlasts them is killed and reaped
    // below, so a failed expectation leaves no process behind.
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended, which
        // also reaps it. An ordinary exit, or death by another signal, counts as false.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFSIGNALED(status) && WTERMSIG(status) == signal;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

// Pauses 100 ms so that a signal already sent can take effect, then asks without blocking. A true
// answer leaves the child running, and the caller still has to kill and reap it.
bool still_running(pid_t pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

TEST(RemoveFolder, MissingFolderSucceedsAtOnceWithoutStopping) {
    int stops = 0;
    RemovalSteps steps = system_removal_steps();
    // The removal step stays the real one; only the stopping step is replaced, to count its calls.
    steps.stop_programs_in_folder = [&](const fs::path&) { ++stops; };
    std::vector<std::string> messages;
    EXPECT_TRUE(remove_folder_retrying(
        "/nonexistent/kv-x", [&](std::string_view m) { messages.emplace_back(m); }, steps));
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(messages.empty());
}

TEST(RemoveFolder, ReadOnlyTreeIsClearedOnTheFirstRetry) {
    testing::TempDir temp;
    const fs::path folder = temp.path() / "p";
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "f") << "x";
    // Without write permission on `sub`, an ordinary user cannot unlink `f`, so the tree goes only
    // once that permission is restored.
    fs::permissions(folder / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    RecordingClock clock;
    // Declared after the clock it points to, so it is destroyed first and the override never
    // outlasts the clock.
    platform::ClockOverride use(clock);
    std::vector<std::string> messages;
    RemovalSteps steps = system_removal_steps();
    steps.stop_programs_in_folder = [](const fs::path&) {};
    const bool root = ::geteuid() == 0;
    EXPECT_TRUE(remove_folder_retrying(
        folder, [&](std::string_view m) { messages.emplace_back(m); }, steps));
    EXPECT_FALSE(fs::exists(folder));
    // Root is not held back by the permission bits, so the message check binds only for an
    // ordinary user.
    EXPECT_TRUE(messages.empty() || root);
}

TEST(RemoveFolder, StaysBusyTenTimesThenFailsWithTheLastError) {
    testing::TempDir temp;
    const fs::path folder = temp.path() / "busy";
    fs::create_directories(folder);
    RecordingClock clock;
    platform::ClockOverride use(clock);
    int stops = 0;
    // The removal fails the same way each time, which drives the whole schedule: ten messages, ten
    // stops and ten waits before the error is returned.
    RemovalSteps steps{
        .remove_all = [](const fs::path&) { return std::make_error_code(std::errc::device_or_resource_busy); },
        .stop_programs_in_folder = [&](const fs::path&) { ++stops; },
    };
    std::vector<std::string> messages;
    const auto result = remove_folder_retrying(
        folder, [&](std::string_view m) { messages.emplace_back(m); }, steps);
    ASSERT_FALSE(result);
    const std::string busy = std::make_error_code(std::errc::device_or_resource_busy).message();
    EXPECT_EQ(result.error(), "could not remove " + folder.string() + ": " + busy);
    // Asserted rather than expected, because `front` and `back` on an empty vector are undefined.
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_EQ(messages.front(), "still busy (1/10): " + busy);
    EXPECT_EQ(messages.back(), "still busy (10/10): " + busy);
    EXPECT_EQ(stops, 10);
    ASSERT_EQ(clock.waits.size(), 10u);
    // Only the two ends are checked. Steps of 400 ms times the attempt number fit them: 400 * (1 +
    // ... + 10) = 22,000 ms, the 22 s named at the clock.
    EXPECT_EQ(clock.waits.front(), std::chrono::milliseconds(400));
    EXPECT_EQ(clock.waits.back(), std::chrono::milliseconds(4000));
}

TEST(RemoveFolder, UnreadableMetadataIsNotReportedAsRemoved) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    testing::TempDir temp;
    const fs::path parent = temp.path() / "locked";
    fs::create_directories(parent / "inner");
    RecordingClock clock;
    platform::ClockOverride use(clock);
    // The folder exists, but its parent cannot be searched: its metadata
    // cannot be read, and it has not been removed.
    RemovalSteps steps{
        .remove_all =
            [&](const fs::path&) {
                // Locked inside the step, so the folder becomes unreadable only when its removal
                // is tried.
                fs::permissions(parent, fs::perms::none);
                return std::make_error_code(std::errc::permission_denied);
            },
        .stop_programs_in_folder = [](const fs::path&) {},
    };
    const auto result = remove_folder_retrying(parent / "inner", {}, steps);
    // Access has to come back before the check below can look inside `parent`, and before the
    // temporary tree can be deleted.
    fs::permissions(parent, fs::perms::owner_all);
    EXPECT_FALSE(result);
    EXPECT_TRUE(fs::exists(parent / "inner"));
}

TEST(RemoveFolder, MetadataErrorOtherThanMissingIsAFailure) {
    // A name longer than the file system allows cannot be looked at: that is
    // no proof the folder is gone, so the removal fails after its retries.
    RecordingClock clock;
    platform::ClockOverride use(clock);
    RemovalSteps steps{.remove_all = [](const fs::path&) { return std::make_error_code(std::errc::io_error); },
                       .stop_programs_in_folder = [](const fs::path&) {}};
    // 300 characters exceed the usual 255-byte limit for one name, so the lookup fails with a
    // name-too-long error instead of "not found".
    const auto result = remove_folder_retrying(fs::temp_directory_path() / std::string(300, 'x'), {}, steps);
    EXPECT_FALSE(result);
    EXPECT_EQ(clock.waits.size(), 10u);
}

TEST(RemoveFolder, ClearReadonlyLeavesLinkedFoldersAlone) {
    testing::TempDir temp;
    fs::create_directories(temp.path() / "outside");
    fs::permissions(temp.path() / "outside", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(temp.path() / "tree");
    fs::create_directory_symlink(temp.path() / "outside", temp.path() / "tree" / "link");
    clear_readonly_tree(temp.path() / "tree");
    // Reads the mode bits instead of trying a write, so the check also holds for root. Had the
    // link been followed, the owner's write bit would now be set.
    EXPECT_EQ(fs::status(temp.path() / "outside").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(TrashEmptier, EmptiesAndRemovesTheTrashOnce) {
    testing::TempDir temp;
    auto ws = std::make_shared<Workspace>();
    ws->set_data_dir_override(temp.path().string());
    fs::create_directories(ws->trash_dir() / "a" / "deep");
    fs::create_directories(ws->trash_dir() / "b");
    auto running = std::make_shared<std::atomic<bool>>(false);
    start_trash_emptier(*ws, running);
    start_trash_emptier(*ws, running);  // the second start sees the flag and returns
    // Waits up to 500 * 10 ms = 5 s for the background work. The loop ends as soon as the flag
    // reads false, so it relies on the flag being up when the start returns.
    for (int i = 0; i < 500 && running->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running->load());
    EXPECT_FALSE(fs::exists(ws->trash_dir()));
}

TEST(TrashEmptier, LeavesALockedEntryAndTheTrash) {
    testing::TempDir temp;
    Workspace ws;
    ws.set_data_dir_override(temp.path().string());
    fs::create_directories(ws.trash_dir() / "stuck");
    RecordingClock clock;
    platform::ClockOverride use(clock);
    int removals = 0;
    RemovalSteps steps{.remove_all =
                           [&](const fs::path&) {
                               ++removals;
                               return std::make_error_code(std::errc::device_or_resource_busy);
                           },
                       .stop_programs_in_folder = [](const fs::path&) {}};
    // Raised by hand because `empty_trash` is called directly here, without the starter; the last
    // check shows that it lowers the flag even when an entry stays.
    std::atomic<bool> running{true};
    empty_trash(ws.trash_dir(), running, steps);
    // One first try plus ten retries for the single entry. The count also shows that the trash
    // folder itself was not handed to the removal step.
    EXPECT_EQ(removals, 11);
    EXPECT_TRUE(fs::exists(ws.trash_dir() / "stuck"));
    EXPECT_FALSE(running.load());
}

// Where a process's program file and working folder lie, relative to the
// folder being stopped ("game") and its sibling "game2".
enum class Place { inside, inside_deeper, sibling, elsewhere };

struct StopCase {
    std::string_view name;
    Place program;
    Place working_folder;
    bool stopped;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopPrograms : public ::testing::TestWithParam<StopCase> {};

// Only a program file inside the folder counts: a player's terminal or editor
// whose working folder is inside is theirs, and it is left running.
TEST_P(StopPrograms, StopsProgramFilesInsideTheFolderOnly) {
    testing::TempDir temp;
    const fs::path folder = temp.path() / "game";
    const auto place = [&](Place p) {
        switch (p) {
            case Place::inside: return folder;
            case Place::inside_deeper: return folder / "app" / "bin";
            // "game2" begins with "game", so comparing paths as plain text prefixes would wrongly
            // take the sibling for a part of the folder.
            case Place::sibling: return temp.path() / "game2";
            case Place::elsewhere: return temp.path() / "home";
        }
        return temp.path();
    };
    // All four folders are made for each case, since the program copy and the child's working
    // folder both need theirs to exist.
    for (const Place p : {Place::inside, Place::inside_deeper, Place::sibling, Place::elsewhere})
        fs::create_directories(place(p));
    const fs::path program = place(GetParam().program) / "sleep";
    // A private copy of sleep makes the running program's file lie in the chosen place,
    // independent of its working folder.
    fs::copy_file("/bin/sleep", program);
    const pid_t pid = spawn({program.string(), "30"}, place(GetParam().working_folder));
    // Until exec has happened the child still runs the test's own program file, so stopping too
    // early would judge the wrong path.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    platform::stop_programs_in_folder(folder);
    if (GetParam().stopped) {
        EXPECT_TRUE(ended_by(pid, SIGKILL));
        return;
    }
    EXPECT_TRUE(still_running(pid));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StopPrograms,
    ::testing::Values(StopCase{"program_inside", Place::inside, Place::elsewhere, true},
                      StopCase{"program_deeper_inside", Place::inside_deeper, Place::elsewhere, true},
                      StopCase{"program_and_working_folder_inside", Place::inside_deeper, Place::inside, true},
                      StopCase{"terminal_working_inside", Place::elsewhere, Place::inside, false},
                      StopCase{"editor_working_deeper_inside", Place::elsewhere, Place::inside_deeper, false},
                      StopCase{"program_in_the_sibling", Place::sibling, Place::elsewhere, false},
                      StopCase{"working_in_the_sibling", Place::elsewhere, Place::sibling, false}),
    kv_test::RowName());

TEST(StopProcessTree, TermsTheGroupThenKillsWhatIgnoresIt) {
    testing::TempDir temp;
    // A shell that ignores TERM, with a child that does not.
    const pid_t stubborn = spawn({"/bin/sh", "-c", "trap '' TERM; /bin/sleep 30 & wait; /bin/sleep 30"}, temp.path());
    // The shell needs time to set its trap; a TERM arriving earlier would end it, and the SIGKILL
    // expected below would not be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    platform::stop_process_tree_blocking(stubborn, std::chrono::milliseconds(300));
    // This works only if the stop leaves the child unreaped: otherwise waitpid would find no such
    // child and `ended_by` would answer false.
    EXPECT_TRUE(ended_by(stubborn, SIGKILL));
    const pid_t polite = spawn({"/bin/sleep", "30"}, temp.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // sleep keeps the default action for TERM and dies of it, so the recorded signal is SIGTERM
    // despite the grace of only 10 ms.
    platform::stop_process_tree_blocking(polite, std::chrono::milliseconds(10));
    EXPECT_TRUE(ended_by(polite, SIGTERM));
}

}  // namespace
}  // namespace kelvoranth::workspace
