// The count of programs running from a folder, against real children started
// from a copy of sleep, and the Windows query's command and answer reader.
#include "platform/programs_in_folder.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// A child that sleeps until the test ends it; killed and reaped on the way out.
class Sleeper {
public:
    // The lone argument 300 makes sleep end by itself after five minutes should the destructor
    // never run. A failed start is recorded as a test failure and leaves pid_ at -1, which the
    // destructor takes as nothing to end.
    explicit Sleeper(const fs::path& program, std::optional<fs::path> working_dir = std::nullopt) {
        Command command;
        command.program = program;
        command.args = {"300"};
        command.working_dir = std::move(working_dir);
        auto started = start_child(command, {.output = ChildStream::null_device, .error = ChildStream::null_device});
        EXPECT_TRUE(started) << (started ? "" : started.error());
        if (started) pid_ = started->pid;
    }
    ~Sleeper() {
        // kill() gives ids of zero and below another meaning: 0 signals the caller's process group
        // and -1 every process the user may signal. The initial -1 must therefore never reach it.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so the wait is short. Without it the ended child would stay a
        // zombie of the test process.
        reap_child(pid_);
    }
    // Two copies would end the same id twice, and by the second time the system may have given it
    // to another process.
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

private:
    pid_t pid_ = -1;
};

fs::path system_sleep() { return fs::exists("/usr/bin/sleep") ? fs::path("/usr/bin/sleep") : fs::path("/bin/sleep"); }

TEST(ProgramCount, CountsProgramFilesInsideTheFolderByWholeComponents) {
    const kelvoranth::testing::TempDir temp;
    const fs::path game = temp.path() / "game";
    fs::create_directories(game);
    // The name begins with the text of "game", so a comparison by characters alone would take a
    // program of one folder for a program of the other. "gam" below tests the same from the
    // shorter side.
    fs::create_directories(temp.path() / "game2");
    // A copy, so that the running program's own file lies inside the folder.
    fs::copy_file(system_sleep(), game / "sleep");
    const Sleeper from_game(game / "sleep");
    // Runs from elsewhere with its working folder inside: neither the count
    // nor the folder stop takes it for a program of the folder.
    const Sleeper working_in_game(system_sleep(), game);

    EXPECT_EQ(count_programs_in_folder(game), 1u);
    // Joining an empty component gives the same folder with a separator at its end.
    EXPECT_EQ(count_programs_in_folder(temp.path() / "game" / ""), 1u);
    // The "game2" folder has to exist for this path to lead anywhere on disk, as the system
    // resolves ".." step by step.
    EXPECT_EQ(count_programs_in_folder(temp.path() / "game2" / ".." / "game"), 1u);
    // A program deeper down counts for the outer folder too. The second sleeper still does not,
    // since its program file lies in a system folder.
    EXPECT_EQ(count_programs_in_folder(temp.path()), 1u);
    EXPECT_EQ(count_programs_in_folder(temp.path() / "game2"), 0u);
    EXPECT_EQ(count_programs_in_folder(temp.path() / "gam"), 0u);
}

TEST(ProgramCount, QueryScriptNeverHoldsTheFolder) {
    // A quote in a user name would otherwise end PowerShell's string.
    const ChildCommand plain = program_count_command("C:\\Users\\Ann\\Kelvoranth\\target\\game");
    // Holds both the plain apostrophe and the curly one, which PowerShell also accepts as a single
    // quote, and ends in two backslashes.
    const ChildCommand quoted = program_count_command("C:\\Users\\O'Brien ’s\\Kelvoranth\\target\\game\\\\");
    EXPECT_EQ(plain.program, fs::path("powershell"));
    ASSERT_EQ(quoted.arguments.size(), 4u);
    // Equal arguments for two different folders show that the script text does not depend on the
    // folder, which travels in the environment instead.
    EXPECT_EQ(quoted.arguments, plain.arguments);
    // The last argument is the script itself, so it is left out here and searched for the
    // variable's name below.
    EXPECT_EQ(std::vector<std::string>(quoted.arguments.begin(), quoted.arguments.end() - 1),
              (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command"}));
    EXPECT_NE(quoted.arguments.back().find("$env:" + std::string(program_count_folder_variable)), std::string::npos);
    // The two backslashes at the end have become one, and both quotes arrive unchanged.
    EXPECT_EQ(quoted.added_environment, (std::vector<EnvPair>{{std::string(program_count_folder_variable),
                                                               "C:\\Users\\O'Brien ’s\\Kelvoranth\\target\\game\\"}}));
}

struct FolderTextCase {
    std::string_view name;
    std::string_view folder;
    std::string_view expected;
};

class QueryFolderText : public ::testing::TestWithParam<FolderTextCase> {};

TEST_P(QueryFolderText, EndsWithExactlyOneBackslash) {
    EXPECT_EQ(program_count_folder_text(fs::path(std::string(GetParam().folder))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, QueryFolderText,
    ::testing::Values(FolderTextCase{"without", "C:\\Games\\repos\\a_b", "C:\\Games\\repos\\a_b\\"},
                      FolderTextCase{"with one", "C:\\Games\\repos\\a_b\\", "C:\\Games\\repos\\a_b\\"},
                      FolderTextCase{"with several", "C:\\Games\\repos\\a_b\\\\\\", "C:\\Games\\repos\\a_b\\"},
                      FolderTextCase{"drive root", "D:\\", "D:\\"}),
    kv_test::RowName());

struct CountTextCase {
    std::string_view text;
    std::optional<std::uint32_t> expected;
};

class QueryAnswerText : public ::testing::TestWithParam<CountTextCase> {};

TEST_P(QueryAnswerText, ReadsOneUnsigned32BitNumber) {
    // The whole text must be one number with nothing but blanks and line breaks around it.
    // 4294967295 is the largest accepted; one more gives no value rather than wrapping to 0, and
    // an error message is likewise not mistaken for a count of zero.
    EXPECT_EQ(parse_program_count(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QueryAnswerText,
    ::testing::Values(
        CountTextCase{"0\r\n", 0u}, CountTextCase{"  3 \t\r\n", 3u}, CountTextCase{"+7", 7u},
        CountTextCase{"0042", 42u}, CountTextCase{"4294967295", 4294967295u}, CountTextCase{"4294967296", std::nullopt},
        CountTextCase{"", std::nullopt}, CountTextCase{" \r\n", std::nullopt}, CountTextCase{"+", std::nullopt},
        CountTextCase{"++1", std::nullopt}, CountTextCase{"-1", std::nullopt}, CountTextCase{"1 2", std::nullopt},
        CountTextCase{"1\r\n2\r\n", std::nullopt}, CountTextCase{"0x1", std::nullopt},
        CountTextCase{"\xd9\xa3", std::nullopt}, CountTextCase{"Get-Process : Access is denied", std::nullopt}),
    kv_test::RowName());

}  // namespace
}  // namespace kelvoranth::platform
