// A program in the project's own files: the choice among a clone's programs
// on real folders, and the records of its install in place for a real git
// clone.
#include "install/project_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_steps.h"
#include "platform/captured_run.h"
#include "records/release.h"
#include "records/rust_install.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using kelvoranth::testing::TempDir;

// Sets just the name and the repository; the other fields keep their defaults, so no test here
// depends on them.
records::Project project_named(std::string name, std::string repo) {
    records::Project project;
    project.name = std::move(name);
    project.repo = std::move(repo);
    return project;
}

// Sets no executable bit, so the programs chosen in the tables below are recognised without one.
// The default text is the start of a Windows program.
void touch(const fs::path& file, std::string_view text = "MZ") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened also reads as an empty string.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RepoProgramHints, ReducesTheRepositoryNameAndTheProjectName) {
    // The repository gives its last part without the closing slash and ".git", and both names keep
    // just lower-case letters and digits. Equal results are not merged, hence "mygame" twice.
    EXPECT_EQ(repo_program_hints(project_named("My Game!", "https://example.test/owner/My-Game.git/")),
              (std::vector<std::string>{"mygame", "mygame"}));
    EXPECT_EQ(repo_program_hints(project_named("???", "owner/Tool_2")), std::vector<std::string>{"tool2"});
    // The letter outside ASCII is dropped and not turned into "u", and "___" leaves nothing.
    EXPECT_EQ(repo_program_hints(project_named("Über", "owner/___")), std::vector<std::string>{"ber"});
}

struct ChoiceCase {
    std::string name;
    std::string project_name;
    std::string repo;
    std::vector<std::string> files;    // made with "MZ" in them
    // For a folder whose own name looks like a program's.
    std::vector<std::string> folders;  // made empty
    std::string expected;              // relative, "/" separated; empty: none
};

class RepoProgramChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Each row gets a folder of its own. No choice is turned into an empty string, so a row with an
// empty expectation passes just when nothing was chosen.
TEST_P(RepoProgramChoice, PicksTheClearWinner) {
    const TempDir temp;
    for (const std::string& file : GetParam().files) touch(temp.path() / file);
    for (const std::string& folder : GetParam().folders) fs::create_directories(temp.path() / folder);
    const auto chosen = choose_repo_program(project_named(GetParam().project_name, GetParam().repo), temp.path());
    EXPECT_EQ(chosen ? chosen->generic_string() : "", GetParam().expected);
}

// A lone candidate wins without any relation to the project, but two unrelated ones give none.
// With the hint "mygame", "mygame.exe" is an exact match and beats "MyGameLauncher.exe", which
// merely contains it; "my-game-2" reduces to "mygame2" and so contains it too. "GameServer" and
// "GameClient" both contain "game", and a tie is not broken. "a/b/Game.exe" lies two folders down,
// too deep to be looked at. In the extension row one name ends in ".bak" and one is a folder,
// which leaves "GAME.EXE".
INSTANTIATE_TEST_SUITE_P(
    Table, RepoProgramChoice,
    ::testing::Values(
        ChoiceCase{"single_unrelated", "Other", "owner/other", {"Tool.exe"}, {}, "Tool.exe"},
        ChoiceCase{
            "installers_skipped", "Other", "owner/other", {"setup.exe", "vc_redist.x64.exe", "Game.exe"}, {}, "Game.exe"},
        ChoiceCase{"no_relation", "Other", "owner/other", {"Game.exe", "Editor.exe"}, {}, ""},
        ChoiceCase{"exact_over_contained", "My Game", "owner/x", {"mygame.exe", "MyGameLauncher.exe"}, {}, "mygame.exe"},
        ChoiceCase{"contained_numbers", "My Game", "owner/x", {"my-game-2.exe", "Editor.exe"}, {}, "my-game-2.exe"},
        ChoiceCase{"top_level_first", "Game", "owner/game", {"bin/Game.exe", "Game.exe"}, {}, "Game.exe"},
        ChoiceCase{"tie_gives_none", "Game", "owner/game", {"GameServer.exe", "GameClient.exe"}, {}, ""},
        ChoiceCase{"skip_word_folders",
                   "Game",
                   "owner/game",
                   {"Redist/Game.exe", "_CommonRedist/Game.exe", "a/b/Game.exe", ".git/Game.exe", ".hidden.exe"},
                   {},
                   ""},
        ChoiceCase{"extension_exactly_exe", "Game", "owner/game", {"game.exe.bak", "GAME.EXE"}, {"game.exe"}, "GAME.EXE"},
        ChoiceCase{"one_folder_down", "Other", "owner/other", {"bin/Tool.exe", "bin/deep/Game.exe"}, {}, "bin/Tool.exe"}),
    kv_test::RowName{});

// This system's own programs are told by their first bytes, not a name.
TEST(RepoProgramChoiceNative, AnElfFileIsAProgramAndASharedLibraryIsNot) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;  // name, first bytes
        const char* expected;                                    // empty: none
    };
    // The project is "Game" in each row. A text file called "game" loses in spite of its exact
    // name, and a script is no candidate either. "game" and "game.exe" differ just in the
    // extension, so they count as one program and the native one is taken. "Tool.exe" and "helper"
    // are both unrelated to the project, yet the only Windows program wins; with "Editor.exe"
    // added there is no single one left and the answer is none. The literals are split after
    // "\x7f" because E would be read as a hex digit.
    const std::vector<Row> rows{
        {"no extension",
         {{"game",
           "\x7f"
           "ELF"},
          {"README", "a game"},
          {"run.sh", "#!/bin/sh"}},
         "game"},
        {"an extension of its own",
         {{"bin/tool.x86_64",
           "\x7f"
           "ELF"}},
         "bin/tool.x86_64"},
        {"shared libraries",
         {{"libgame.so",
           "\x7f"
           "ELF"},
          {"libgame.so.1",
           "\x7f"
           "ELF"},
          {"game",
           "\x7f"
           "ELF"}},
         "game"},
        {"skip words",
         {{"setup",
           "\x7f"
           "ELF"},
          {"game",
           "\x7f"
           "ELF"}},
         "game"},
        {"no program at all", {{"game", "text"}, {"game.sh", "#!/bin/sh"}}, ""},
        {"a Windows build beside the native one is one program",
         {{"game",
           "\x7f"
           "ELF"},
          {"game.exe", "MZ"}},
         "game"},
        {"twins one folder down",
         {{"bin/Game.x86_64",
           "\x7f"
           "ELF"},
          {"bin/Game.exe", "MZ"}},
         "bin/Game.x86_64"},
        {"a lone Windows program beside a native helper",
         {{"Tool.exe", "MZ"},
          {"helper",
           "\x7f"
           "ELF"}},
         "Tool.exe"},
        {"two Windows programs beside a native helper stay unclear",
         {{"Tool.exe", "MZ"},
          {"Editor.exe", "MZ"},
          {"helper",
           "\x7f"
           "ELF"}},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row: files left from an earlier row would count as further
        // candidates.
        const TempDir temp;
        for (const auto& [file, bytes] : row.files) touch(temp.path() / file, bytes);
        const auto chosen = choose_repo_program(project_named("Game", "owner/game"), temp.path());
        EXPECT_EQ(chosen ? chosen->generic_string() : "", row.expected);
    }
}

TEST(RepoProgramChoiceLinks, NeverEntersALinkedFolder) {
    const TempDir temp;
    touch(temp.path() / "elsewhere" / "Game.exe");
    const fs::path clone = temp.path() / "clone";
    fs::create_directories(clone);
    // The linked folder sits one level down, where a real folder would be searched, so the link is
    // the one reason for finding nothing.
    fs::create_directory_symlink(temp.path() / "elsewhere", clone / "linked");
    EXPECT_FALSE(choose_repo_program(project_named("Game", "owner/game"), clone));
    // The same file in a real folder is found, and the answer is relative to the clone.
    touch(clone / "sub" / "Game.exe");
    EXPECT_EQ(choose_repo_program(project_named("Game", "owner/game"), clone), fs::path("sub/Game.exe"));
}

TEST(RepoProgramRecordsTest, PointsIntoTheCloneWithTheCommitAsTag) {
    const auto records = repo_program_records("owner/game", fs::path("bin") / "Game.exe", "abc123", false);
    ASSERT_TRUE(records) << records.error();
    // Relative to the project's build folder: two steps up from target/owner_game reach the data
    // folder, then repos/owner_game is the clone. The slash in the repository's name becomes an
    // underscore in both.
    EXPECT_EQ(records->install.executable->text(), "../../repos/owner_game/bin/Game.exe");
    EXPECT_FALSE(records->install.quastel);
    // The asset is the bare file name without "bin", and the source stays empty.
    EXPECT_EQ(records->release,
              (release::Record{.tag = "abc123", .asset = "Game.exe", .kind = release::InstallKind::repo, .source = {}}));
    EXPECT_EQ(records->built_from, "abc123");
    // An empty commit is accepted and does not make the records fail.
    EXPECT_TRUE(repo_program_records("owner/game", "Quastel.EXE", "", true)->install.quastel);
}

// The runtime's program by its name, or by what it exports and answers.
TEST(RepoProgramRecordsTest, TheRuntimesProgramByNameOrByItsExportsAndRunCommand) {
    kelvoranth::testing::TempDir temp;
    const fs::path clone = temp.path();
    using namespace std::string_literals;
    // The s suffix keeps the embedded zero bytes. As a plain C string the text would end after the
    // first name and the second would be lost.
    const std::string exports = "D3D12SDKVersion\0D3D12SDKPath\0"s;
    // Writes a shell script that stands in for a Windows program, with the tail as the bytes to be
    // searched. Each script passed in exits on its own line, so the shell never gets to run the
    // tail. The name is returned relative to the clone, as is_runtime_program takes it.
    const auto program = [&](const std::string& name, const std::string& script, const std::string& tail) {
        const fs::path file = clone / name;
        std::ofstream(file, std::ios::binary) << "#!/bin/sh\n" << script << "\n" << tail;
        // Without the executable bit the script could not be started to answer the run command.
        fs::permissions(file, fs::perms::owner_all);
        return fs::path(name);
    };
    struct Case {
        fs::path program;
        bool runtime;
    };
    // "answers.exe" exits with 0 just for "run --help" and with 3 for anything else, so it also
    // pins the arguments used. "silent.exe" has the exports but fails the command, and "plain.exe"
    // succeeds without the exports: both signs are needed. "quastel-tools.exe" shows that a name
    // which merely begins like the runtime's is not enough.
    const std::vector<Case> cases = {
        {"Quastel.EXE", true},  // by name; the file need not even be there
        {"quastel-tools.exe", false},
        {program("answers.exe", "[ \"$1 $2\" = 'run --help' ] && exit 0; exit 3", exports), true},
        {program("silent.exe", "exit 1", exports), false},
        {program("plain.exe", "exit 0", "no exports here"), false},
    };
    help_cache::HelpCache help;
    for (const Case& c : cases) EXPECT_EQ(is_runtime_program(clone, c.program, help), c.runtime) << c.program;
}

// Runs git in the folder and returns its output without the closing line break, so a commit id can
// be compared directly with the records. A failed run marks the test as failed but does not stop
// it; the caller then gets whatever output there was, or an empty string if git did not start.
std::string git(const fs::path& folder, std::vector<std::string> args) {
    platform::Command command;
    command.program = "git";
    command.args = {"-C", folder.string()};
    command.args.insert(command.args.end(), args.begin(), args.end());
    // The machine's own git settings are shut out, so signing or hooks set there cannot interfere.
    // The identity has to come from here, because git refuses to commit without one.
    for (const auto& [name, value] :
         {std::pair{"GIT_CONFIG_NOSYSTEM", "1"}, std::pair{"GIT_CONFIG_GLOBAL", "/dev/null"},
          std::pair{"GIT_AUTHOR_NAME", "T"}, std::pair{"GIT_AUTHOR_EMAIL", "t@example.test"},
          std::pair{"GIT_COMMITTER_NAME", "T"}, std::pair{"GIT_COMMITTER_EMAIL", "t@example.test"}})
        command.set_env(name, value);
    auto run = platform::run_captured(command);
    EXPECT_TRUE(run && run->succeeded()) << (run ? run->error : run.error());
    std::string output = run ? run->output : std::string();
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

// The clone and the build folder lie in sibling folders, repos and target, below one data folder;
// the "../../repos/..." path in the install record resolves only with this arrangement. temp must
// stay declared before clone and build, whose initialisers use its path. Neither folder is created
// here, so each test makes what it needs.
class RepoProgramInstall : public ::testing::Test {
protected:
    TempDir temp;
    records::Project project = project_named("Star Game", "owner/star");
    fs::path clone = temp.path() / "repos" / "owner_star";
    fs::path build = temp.path() / "target" / "owner_star";
    jobs::SharedJob job = jobs::make_job();
    jobs::ChangeSignal changed;
    help_cache::HelpCache help_;

    // Copies the lines while holding the job's lock. If the lock cannot be had, the list is empty
    // and a search for a line fails.
    std::vector<std::string> log() {
        auto guard = job->lock();
        return guard ? (*guard)->log.copy_from() : std::vector<std::string>{};
    }
};

TEST_F(RepoProgramInstall, RecordsTheCloneProgramWithItsCommit) {
    // The first two are passed over as installers, which leaves Game.exe as the only candidate
    // although its name does not match "Star Game".
    for (const char* name : {"setup.exe", "vc_redist.x64.exe", "Game.exe"}) touch(clone / name);
    git(clone, {"init", "-q"});
    git(clone, {"add", "."});
    // HEAD names no commit until the first one is made, so rev-parse below depends on this step.
    git(clone, {"commit", "-q", "-m", "program"});
    const std::string head = git(clone, {"rev-parse", "HEAD"});

    const auto program = choose_repo_program(project, clone);
    // Must stop the test on failure, since the program is dereferenced in the next call.
    ASSERT_EQ(program, fs::path("Game.exe"));
    const auto installed = install_repo_program(
        *job, changed, project, false, clone, build, *program, [&] { return head; }, help_);
    ASSERT_TRUE(installed) << installed.error();

    // From here on the records are read back from the build folder, so what is checked is what a
    // later start would find on disk.
    const auto install = records::read_rust_install(build);
    ASSERT_TRUE(install);
    EXPECT_EQ(install->executable->text(), "../../repos/owner_star/Game.exe");
    // The system resolves the ".." steps through the build folder itself, so this also needs the
    // install to have created that folder.
    EXPECT_TRUE(fs::exists(build / install->executable->path())) << "the record leads into the clone";
    EXPECT_FALSE(install->quastel);
    const auto release = release::read_record_file(build);
    ASSERT_TRUE(release);
    EXPECT_EQ(*release,
              (release::Record{.tag = head, .asset = "Game.exe", .kind = release::InstallKind::repo, .source = {}}));
    // The commit stands alone in the file, with no line break after it.
    EXPECT_EQ(read_text(build / "built-from.txt"), head);
    const auto activity = activity::read_build_activity(build);
    ASSERT_TRUE(activity);
    EXPECT_TRUE(activity->new_install);
    EXPECT_EQ(activity->commit, head);

    // Kept in one variable because the iterators from find and end must belong to the same copy;
    // each call of log() returns a new one.
    const auto lines = log();
    EXPECT_NE(std::ranges::find(lines, "== Installing the program in the project's files"), lines.end());
    EXPECT_NE(std::ranges::find(lines, "Installing Star Game from the program in its repository: Game.exe."),
              lines.end());
}

TEST_F(RepoProgramInstall, WithoutACommitRecordsAnEmptyTag) {
    touch(clone / "bin" / "quastel.exe");
    // An empty string from the commit callback means no commit is known. The install still
    // succeeds and carries the empty value into both the tag and built-from.txt.
    const auto installed = install_repo_program(
        *job, changed, project, true, clone, build, fs::path("bin/quastel.exe"), [] { return std::string(); }, help_);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_TRUE(records::read_rust_install(build)->quastel);
    EXPECT_EQ(release::read_record_file(build)->tag, "");
    EXPECT_EQ(read_text(build / "built-from.txt"), "");
}

TEST_F(RepoProgramInstall, FailsWhenTheBuildFolderCannotBeMade) {
    // With a file at "target", making target/owner_star below it fails, and the system's own
    // message is expected unchanged as the error.
    touch(temp.path() / "target", "a file where the folder should be");
    const auto installed = install_repo_program(
        *job, changed, project, false, clone, build, fs::path("Game.exe"), [] { return "c"; }, help_);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "Not a directory");
}

TEST_F(RepoProgramInstall, LogsButSucceedsWhenTheBuildRecordCannotBeWritten) {
    // Also creates the build folder. A folder cannot be opened for writing as a file, so just this
    // one record fails.
    fs::create_directories(build / "built-from.txt");  // a folder stands in the way
    const auto installed = install_repo_program(
        *job, changed, project, false, clone, build, fs::path("Game.exe"), [] { return "c"; }, help_);
    ASSERT_TRUE(installed) << installed.error();
    const auto lines = log();
    EXPECT_NE(std::ranges::find(lines, "Could not record the install: Is a directory"), lines.end());
    // The release record is there all the same: the failed write is reported in the log and does
    // not undo the others.
    EXPECT_TRUE(release::read_record_file(build));
}

}  // namespace
}  // namespace kelvoranth::install
