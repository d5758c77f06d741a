// The administrator-prompt start inside the runner, driven by a fake
// prompt: what it asks Windows for, how each outcome reads, and what it
// leaves in the job.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "elevated_fake_prompt.h"
#include "runner/elevated_start.h"
#include "support/row_name.h"

namespace kelvoranth::runner {
namespace {

using fakes::FakePrompt;
using fakes::ScriptedOutcome;

struct NameCase {
    std::string name;
    // GoogleTest finds this overload by argument lookup and prints the row's name; without it a
    // failing row would show as raw bytes.
    friend void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }
    std::string program;
    std::string expected;
};
class ElevatedDisplayName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ElevatedDisplayName, IsTheLastComponentOrTheWholeText) {
    EXPECT_EQ(elevated_display_name(GetParam().program), GetParam().expected);
}

// Backslash, slash and a drive's colon each end the prefix: C:setup.exe gives setup.exe. If
// nothing follows the last of them, the whole text comes back, so a trailing separator or a lone
// C: does not give an empty name. A byte that is not UTF-8 turns into U+FFFD, the three bytes EF
// BF BD.
INSTANTIATE_TEST_SUITE_P(Table, ElevatedDisplayName,
                         ::testing::Values(NameCase{"windows path", R"(C:\Downloads\setup.exe)", "setup.exe"},
                                           NameCase{"bare name", "msiexec", "msiexec"},
                                           NameCase{"forward slashes", "/opt/tools/setup.sh", "setup.sh"},
                                           NameCase{"mixed slashes", R"(..\bin/tool.exe)", "tool.exe"},
                                           NameCase{"drive relative", "C:setup.exe", "setup.exe"},
                                           NameCase{"trailing separator", R"(tools\)", R"(tools\)"},
                                           NameCase{"drive alone", "C:", "C:"},
                                           NameCase{"not unicode", "/x/set\xFFup.exe", "set\xEF\xBF\xBDup.exe"}),
                         kv_test::RowName{});

TEST(PromptRequest, PassesTheProgramUnchangedTheArgumentsAsOneLineAndTheFolderOnlyWhenSet) {
    platform::Command installer;
    installer.program = R"(C:\Downloads\setup.exe)";
    // Arguments are joined with one space, and only the one that holds a space is put in quotes:
    // /S stays bare, while /D=C:\Program Files\Game is quoted as a whole. The invalid byte becomes
    // U+FFFD.
    installer.args = {"/S", R"(/D=C:\Program Files\Game)", "bad\xFF"};
    // Has no counterpart in the request expected below: variables set on the command are not part
    // of what the prompt is asked.
    installer.set_env("NOT_PASSED", "1");
    EXPECT_EQ(prompt_request(installer), (PromptRequest{.program = R"(C:\Downloads\setup.exe)",
                                                        .parameters = R"(/S "/D=C:\Program Files\Game" bad)"
                                                                      "\xEF\xBF\xBD",
                                                        .working_dir = std::nullopt}));

    platform::Command msiexec;
    // Without arguments the parameters are an empty string, while an unset folder is nullopt. The
    // bare program name is passed on without a path lookup.
    msiexec.program = "msiexec";
    msiexec.working_dir = R"(C:\Games)";
    EXPECT_EQ(prompt_request(msiexec),
              (PromptRequest{.program = "msiexec", .parameters = "", .working_dir = R"(C:\Games)"}));
}

struct ClassifyCase {
    std::string name;
    friend void PrintTo(const ClassifyCase& row, std::ostream* out) { *out << row.name; }
    bool succeeded;
    bool has_handle;
    // Counts only when succeeded is false: a successful call may leave an older error behind,
    // which must not read as a refusal.
    std::uint32_t last_error;
    PromptResult expected;
};
class ClassifyPrompt : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyPrompt, ReadsTheCallsAnswer) {
    EXPECT_EQ(classify_prompt(GetParam().succeeded, GetParam().has_handle, GetParam().last_error), GetParam().expected);
}

// succeeded decides first, then has_handle, and the error number matters only after a failed call.
// error_cancelled is the one number here that means a No; 2 and error_elevation_required both read
// as failed.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyPrompt,
    ::testing::Values(
        ClassifyCase{"started", true, true, 0, PromptResult::started},
        ClassifyCase{"started with a stale error", true, true, error_cancelled, PromptResult::started},
        ClassifyCase{"without handle", true, false, 0, PromptResult::started_without_handle},
        ClassifyCase{"answered no", false, false, error_cancelled, PromptResult::declined},
        ClassifyCase{"file not found", false, false, 2, PromptResult::failed},
        ClassifyCase{"elevation refused again", false, false, error_elevation_required, PromptResult::failed}),
    kv_test::RowName{});

struct ExitTextCase {
    std::string name;
    friend void PrintTo(const ExitTextCase& row, std::ostream* out) { *out << row.name; }
    std::uint32_t code;
    std::string expected;
};
class WindowsExitStatus : public ::testing::TestWithParam<ExitTextCase> {};

TEST_P(WindowsExitStatus, IsDecimalUntilTheTopBitThenHex) {
    EXPECT_EQ(windows_exit_status_text(GetParam().code), GetParam().expected);
}

// The switch lies at the top bit: 0x7FFFFFFF still prints as 2147483647, and the next value,
// 0x80000000, prints in hexadecimal. Hex digits are lower case, as in 0xc0000005.
INSTANTIATE_TEST_SUITE_P(Table, WindowsExitStatus,
                         ::testing::Values(ExitTextCase{"zero", 0, "exit code: 0"},
                                           ExitTextCase{"three", 3, "exit code: 3"},
                                           ExitTextCase{"largest decimal", 0x7FFFFFFF, "exit code: 2147483647"},
                                           ExitTextCase{"top bit alone", 0x80000000, "exit code: 0x80000000"},
                                           ExitTextCase{"access violation", 0xC0000005, "exit code: 0xc0000005"}),
                         kv_test::RowName{});

// ---- start_elevated ----

const std::string asks_line =
    "setup.exe asks for administrator rights: starting it through Windows' administrator prompt. Its output is "
    "not shown here.";

// What the prompt answers and what start_elevated must make of it. error and closed_with are
// independent: a program that ended with 3 has both, since the run is closed and still counts as
// failed. An unreadable exit code gives an error but no closing.
struct StartCase {
    std::string name;
    friend void PrintTo(const StartCase& row, std::ostream* out) { *out << row.name; }
    ScriptedOutcome script;
    std::optional<std::string> error;         // none: success
    // Signed, unlike the script's exit code: 0xC0000005 arrives here as -1073741819, with the same
    // bits.
    std::optional<std::int32_t> closed_with;  // the exit code the run was closed with; none: not closed
};
class StartElevated : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartElevated, ReportsTheOutcomeAndClosesTheRunOnlyWhenTheProgramEnded) {
    const StartCase& row = GetParam();
    const jobs::SharedJob job = jobs::make_job();
    platform::Command command;
    command.program = R"(C:\Downloads\setup.exe)";
    command.args = {"/S"};
    // No future is passed, so wait_for_exit returns at once and start_elevated runs to its end on
    // this thread.
    FakePrompt prompt(row.script);

    std::vector<std::uint32_t> started;
    std::vector<std::int32_t> closed;
    const auto result = start_elevated(
        job, command, elevated_display_name(command.program), prompt, [&](std::uint32_t pid) { started.push_back(pid); },
        [&](jobs::Job& locked, std::int32_t exit_code) {
            closed.push_back(exit_code);
            locked.log.push_back("summary");
        });

    if (row.error) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), *row.error);
    } else {
        EXPECT_TRUE(result.has_value()) << result.error();
    }
    // One request for each row: a No or a failure must not bring the prompt up again.
    ASSERT_EQ(prompt.requests().size(), 1U);
    EXPECT_EQ(prompt.requests()[0].parameters, "/S");

    // The started hook belongs to PromptResult::started alone. It is called even if the exit code
    // cannot be read later, and not when Windows gave no handle.
    const bool program_ran = row.script.result == PromptResult::started;
    const std::vector<std::uint32_t> expected_started =
        program_ran ? std::vector<std::uint32_t>{FakePrompt::started_pid} : std::vector<std::uint32_t>{};
    EXPECT_EQ(started, expected_started);
    // The announcement is in the log for each outcome, a No included, and comes before the
    // summary. Error sentences go back in result and do not enter the log.
    std::vector<std::string> expected_log{asks_line};
    if (row.closed_with) {
        EXPECT_EQ(closed, std::vector<std::int32_t>{*row.closed_with});
        expected_log.emplace_back("summary");
    } else {
        EXPECT_TRUE(closed.empty());
    }
    auto held = job->lock();
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ((*held)->log, expected_log);
}

// The line break that ends the system's message is cut before the error number is added:
// "specified.\r\n" becomes "specified. (os error 2)". Of the exit codes listed, 0 alone counts as
// success.
INSTANTIATE_TEST_SUITE_P(
    Table, StartElevated,
    ::testing::Values(
        StartCase{"declined",
                  {.result = PromptResult::declined},
                  "setup.exe needs administrator rights, and Windows' prompt was answered No, so it was not "
                  "started. Press Play again and choose Yes to start it.",
                  std::nullopt},
        StartCase{"failed with a system error",
                  {.result = PromptResult::failed,
                   .error_code = 2,
                   .error_message = "The system cannot find the file specified.\r\n"},
                  "could not start setup.exe as administrator: The system cannot find the file specified. (os "
                  "error 2)",
                  std::nullopt},
        StartCase{"started without a handle",
                  {.result = PromptResult::started_without_handle},
                  "could not start setup.exe as administrator: Windows started the program but gave no handle to "
                  "wait on.",
                  std::nullopt},
        StartCase{"exit code unreadable",
                  {.result = PromptResult::started, .exit_code = std::nullopt},
                  "could not start setup.exe as administrator: Could not read the program's exit code.",
                  std::nullopt},
        StartCase{"ended well", {.result = PromptResult::started, .exit_code = 0}, std::nullopt, 0},
        StartCase{
            "ended with three", {.result = PromptResult::started, .exit_code = 3}, "setup.exe ended with exit code: 3", 3},
        StartCase{"crashed",
                  {.result = PromptResult::started, .exit_code = 0xC0000005},
                  "setup.exe ended with exit code: 0xc0000005",
                  static_cast<std::int32_t>(0xC0000005)}),
    kv_test::RowName{});

// Both hooks are empty here and must be skipped rather than called. 1603 is not zero, so the run
// fails, and it lies below the top bit, so it is printed in decimal.
TEST(StartElevated, RunsWithoutHooks) {
    const jobs::SharedJob job = jobs::make_job();
    platform::Command command;
    command.program = "msiexec";
    FakePrompt prompt({.result = PromptResult::started, .exit_code = 1603});
    const auto result = start_elevated(job, command, "msiexec", prompt, {}, {});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "msiexec ended with exit code: 1603");
}

}  // namespace
}  // namespace kelvoranth::runner
