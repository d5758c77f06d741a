// The gates in their order, and the data folder's locks behind the window
// check and the one-command-at-a-time claim.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "cli/data_folder_claims.h"
#include "cli/gates.h"
#include "json/json.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

// Builds the settings a gate reads from key and value pairs. A key left out of the list is absent
// from the object, which lets a case tell a switch that was never written from one holding a value
// other than true.
json::Value settings(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Object object;
    for (const auto& [key, value] : members) object.emplace(key, value);
    return json::Value(std::move(object));
}

// The three answers a window check can give: false, true, or an error because the lock could not
// be read.
enum class Window { absent, running, unreadable };

// Makes a window check that gives a fixed answer and counts how often it is asked. The state is
// copied into the lambda but the counter is held by reference, so the caller's int must outlive
// the returned check.
WindowCheck window(Window state, int& calls) {
    return [state, &calls]() -> std::expected<bool, std::string> {
        ++calls;
        if (state == Window::unreadable) return std::unexpected(std::string(window_lock_unreadable));
        return state == Window::running;
    };
}

// One command and one state of the world. An empty failure means the gates let the command
// through, and checks_window says whether the window was looked at on the way, which the outcome
// alone cannot show.
struct GateCase {
    std::string name;
    CommandKind command;
    json::Value settings;
    Window window;
    std::optional<CliFailure> failure;
    bool checks_window;
};

class Gates : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gates, DecideInTheirOrder) {
    const GateCase& c = GetParam();
    int calls = 0;
    EXPECT_EQ(gate_failure(CliCommand{c.command, false}, c.settings, window(c.window, calls)), c.failure);
    // Exactly one look is allowed, so a gate that asked twice would fail here just as one that
    // skipped the check would.
    EXPECT_EQ(calls, c.checks_window ? 1 : 0);
}

// A real JSON true. The string "true" and the number 1 in the table below are there to show that
// neither switches anything on.
const json::Value on = true;
const CliFailure developer_off{FailureKind::refused, std::string(developer_mode_off_text)};
const CliFailure access_off{FailureKind::refused, std::string(agent_access_off_text)};
const CliFailure running{FailureKind::refused, std::string(window_open_text)};
const CliFailure harness_off{FailureKind::refused, std::string(harness_off_text)};

// Each case leaves several gates ready to refuse, so the failure reported shows which comes first.
// The order is the harness switch, an unreadable window lock, Developer mode, agent access, then a
// running window. For example, developer_mode alone with a running window gives access_off, not
// running. Commands that change nothing never reach the window check: HarnessResults passes with a
// window running and no look made.
INSTANTIATE_TEST_SUITE_P(
    Cli, Gates,
    ::testing::Values(
        GateCase{"read_only_passes_without_a_look", Status{}, json::Value(), Window::running, std::nullopt, false},
        GateCase{"no_settings_refuses_after_the_window_check", Job{"x", JobKind::install}, json::Value(),
                 Window::running, developer_off, true},
        GateCase{"true_only_counts_as_on", Set{}, settings({{"developer_mode", "true"}, {"agent_access", 1}}),
                 Window::absent, developer_off, true},
        GateCase{"agent_access_alone_is_developer_mode", Job{"x", JobKind::play}, settings({{"agent_access", on}}),
                 Window::absent, std::nullopt, true},
        GateCase{"developer_mode_without_access", Job{"x", JobKind::fix}, settings({{"developer_mode", on}}),
                 Window::running, access_off, true},
        GateCase{"running_window_is_reported_last", Job{"x", JobKind::update},
                 settings({{"developer_mode", on}, {"agent_access", on}}), Window::running, running, true},
        GateCase{"unreadable_window_lock_fails_before_the_switches", Job{"x", JobKind::fix}, json::Value(),
                 Window::unreadable,
                 CliFailure{FailureKind::error,
                            "could not check whether Kelvoranth is running (its window's lock "
                            "could not be read), so Fix was not started"},
                 true},
        GateCase{"harness_list_refused_first_even_with_a_window", HarnessList{"x"},
                 settings({{"developer_mode", on}, {"agent_access", on}}), Window::running, harness_off, false},
        GateCase{"harness_results_with_harness_on", HarnessResults{"x", std::nullopt}, settings({{"harness_on", on}}),
                 Window::running, std::nullopt, false},
        GateCase{"harness_needs_the_switch_before_the_check", Harness{"x", std::nullopt, std::nullopt},
                 settings({{"agent_access", on}}), Window::unreadable, harness_off, false},
        GateCase{"harness_passes_every_gate", Harness{"x", std::nullopt, std::nullopt},
                 settings({{"harness_on", on}, {"agent_access", on}}), Window::absent, std::nullopt, true}),
    kv_test::RowName{});

// The sentence ends with the command's own word, capitalised, and a hyphen inside it stays:
// dev_run reads as "Dev-run".
TEST(WindowCheckFailure, NamesTheCommandThatWasNotStarted) {
    EXPECT_EQ(window_check_failure_text(Job{"x", JobKind::dev_run}),
              "could not check whether Kelvoranth is running (its window's lock could not be read), so Dev-run was "
              "not started");
    EXPECT_EQ(window_check_failure_text(Set{}),
              "could not check whether Kelvoranth is running (its window's lock could not be read), so Set was not "
              "started");
}

// What else holds a lock when a changing command looks: nothing, a window or
// another command, of this data folder or of another one.
enum class Holder { nothing, window_here, window_elsewhere, command_here, command_elsewhere, command_ended };

// window_open is the answer expected from window_open_on, and an empty refusal means the second
// claim must succeed. The two are independent: with this folder's window open the claim still
// passes, because refusing for a window is the work of the gates.
struct ClaimCase {
    std::string_view name;
    Holder holder;
    bool window_open;
    std::optional<CliFailure> refusal;
    friend void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }
};

class DataFolderClaims : public ::testing::TestWithParam<ClaimCase> {};

// The locks belong to open files, so this one process stands in for the
// window and the first command as another process would.
TEST_P(DataFolderClaims, OnlyThisFoldersWindowAndCommandCount) {
    // Declared before the locks, so it is destroyed after they have been released.
    const testing::TempDir dir;
    const fs::path here = dir.path() / "here";
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(here);
    fs::create_directories(elsewhere);
    const Job first{"owner/game", JobKind::install};
    // Keeps the first holder's lock for the whole test. A claim that fails leaves it empty, which
    // the assertion after the switch catches.
    std::optional<platform::FileLock> held;
    switch (GetParam().holder) {
        case Holder::nothing: break;
        case Holder::window_here: held = hold_window_lock(here); break;
        case Holder::window_elsewhere: held = hold_window_lock(elsewhere); break;
        case Holder::command_here:
        case Holder::command_ended:
            if (auto claimed = claim_data_folder(here, first)) held = std::move(*claimed);
            break;
        case Holder::command_elsewhere:
            if (auto claimed = claim_data_folder(elsewhere, first)) held = std::move(*claimed);
            break;
    }
    // Without this, a lock that was never taken would let the cases that expect no refusal pass
    // without testing anything.
    if (GetParam().holder != Holder::nothing) {
        ASSERT_TRUE(held.has_value());
    }
    // Destroying the lock object releases the lock, which stands for the first command ending.
    if (GetParam().holder == Holder::command_ended) held.reset();

    EXPECT_EQ(window_open_on(here), GetParam().window_open);
    // Must stay in scope to the end of the test, since the last claim below is refused by the lock
    // it holds.
    auto second = claim_data_folder(here, Set{SetOption::verbose_builds, true});
    if (GetParam().refusal) {
        EXPECT_EQ(second, std::unexpected(*GetParam().refusal));
        return;
    }
    ASSERT_TRUE(second) << second.error().message;
    // The refusal has to quote the second command's words. In the command_ended case the same
    // folder was claimed earlier by "install owner/game", so stale words would show up here.
    EXPECT_EQ(claim_data_folder(here, first),
              std::unexpected(CliFailure{FailureKind::refused, command_running_text("set verbose_builds true")}))
        << "a claim that passed holds the folder in its turn";
}

// Written out in full instead of built with command_running_text, so a change to the wording or to
// the "cli " put before the holder's words fails the test.
const CliFailure install_running{
    FailureKind::refused,
    "Another command is changing Kelvoranth's data now (cli install owner/game): wait for it to finish, then try "
    "again."};

INSTANTIATE_TEST_SUITE_P(
    Cli, DataFolderClaims,
    ::testing::Values(ClaimCase{"nothing_else_runs", Holder::nothing, false, std::nullopt},
                      ClaimCase{"this_folders_window", Holder::window_here, true, std::nullopt},
                      ClaimCase{"another_folders_window", Holder::window_elsewhere, false, std::nullopt},
                      ClaimCase{"a_command_on_this_folder", Holder::command_here, false, install_running},
                      ClaimCase{"a_command_on_another_folder", Holder::command_elsewhere, false, std::nullopt},
                      ClaimCase{"a_command_that_ended", Holder::command_ended, false, std::nullopt}),
    kv_test::RowName{});

// Two windows of one folder (or the old and the new program while an update
// restarts it): the folder counts as open until the last one closes.
TEST(DataFolderLocks, TheFolderIsOpenWhileAnyOfItsWindowsIs) {
    // Both locks must be held at once, so window locks may not exclude one another. After the
    // first is released the second alone keeps the folder open.
    const testing::TempDir dir;
    std::optional<platform::FileLock> first = hold_window_lock(dir.path());
    std::optional<platform::FileLock> second = hold_window_lock(dir.path());
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value()) << "the second window holds nothing";
    first.reset();
    EXPECT_EQ(window_open_on(dir.path()), true);
    second.reset();
    EXPECT_EQ(window_open_on(dir.path()), false);
}

// The answer must be a plain false, not an error, although neither folder level exists. The parent
// is the one checked afterwards, so making even the first level would be noticed.
TEST(DataFolderLocks, WindowOfAFolderNeverOpenedIsClosed) {
    const testing::TempDir dir;
    EXPECT_EQ(window_open_on(dir.path() / "never" / "made"), false);
    EXPECT_FALSE(fs::exists(dir.path() / "never")) << "looking made a folder";
}

TEST(DataFolderLocks, TheHoldersWordsAreNamedAsText) {
    EXPECT_EQ(command_words(Job{"owner/game", JobKind::dev_run}), "dev-run owner/game");
    // A harness command is named without its scenario and minutes: "boot" and 3 do not appear.
    EXPECT_EQ(command_words(Harness{"owner/game", "boot", 3}), "harness owner/game");
    // With no words to quote, the whole parenthesis is dropped instead of being shown empty.
    EXPECT_EQ(command_running_text(""),
              "Another command is changing Kelvoranth's data now: wait for it to finish, then try again.");
    // Words the holder's file gives are read as one line of plain text, whatever
    // it holds: escapes (ESC or C1) go whole, an override and bad bytes show.
    const testing::TempDir dir;
    // The claim has to stay alive, both to write the words and to make the next claim fail.
    auto claim = claim_data_folder(dir.path(), Job{"owner/game", JobKind::install});
    ASSERT_TRUE(claim);
    // The literal is split after \x9b because the 1 that follows would otherwise be read as
    // another hex digit. Going through the bytes: ESC [2J vanishes between a and b, \xff becomes
    // one replacement character, the C1 control \xc2\x9b goes together with its 1m, the override
    // \xe2\x80\xae becomes a second replacement character, and everything from the line feed on is
    // cut.
    ASSERT_TRUE(
        claim->write_text("install a\x1b[2Jb\xff\xc2\x9b"
                          "1m\xe2\x80\xae!\nsecond line"));
    EXPECT_EQ(
        claim_data_folder(dir.path(), Set{}),
        std::unexpected(CliFailure{FailureKind::refused, command_running_text("install ab\xef\xbf\xbd\xef\xbf\xbd!")}));
}

}  // namespace
}  // namespace kelvoranth::cli
