// How a build wants its game started, read from its help texts on a fixture
// workspace; the token rules of help texts and launch arguments; the program
// check; the stoppable preparation run and the preparation time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "fake_build.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "play/game_start.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
using testing_support::write_fake_build;
using testing_support::write_help;

// The length is given because a view made from the bare literal would stop at the first zero byte,
// after 15 characters. 15 + 1 + 12 + 1 makes 29, both zero bytes included.
constexpr std::string_view agility_exports{"D3D12SDKVersion\0D3D12SDKPath\0", 29};

// One build and the answer expected for it. The rows are filled by position, so a new field in the
// middle shifts the values after it.
struct StartRow {
    const char* name;
    const char* record;    // torvelin-rust.json, or nullptr for none
    const char* marker;    // bytes in the build's program
    const char* run_help;  // nullptr: "run --help" fails
    // A count above zero means the project has arguments of its own, and then the run help no
    // longer decides: the row with 2 expects none although "--execute" is offered.
    std::size_t project_args;
    const char* archive;   // the project's archive program in the clone, or nullptr
    bool archive_answers;  // the archive program exports the Agility names and has a run help
    StartAnswer want;
};

class GameStart : public ::testing::TestWithParam<StartRow> {
protected:
    // Sends the workspace into the temporary folder, so that target_dir and repo_dir in the test
    // resolve there and not in the user's data.
    GameStart() { workspace_.set_data_dir_override(dir_.path().string()); }
    kelvoranth::testing::TempDir dir_;
    workspace::Workspace workspace_;
    // GoogleTest makes a new fixture for each row, so help text cached for one row does not reach
    // the next.
    help_cache::HelpCache help_;
};

TEST_P(GameStart, AnswersFromTheBuildsRecordAndRunHelp) {
    const StartRow& row = GetParam();
    records::Project project;
    project.repo = "owner/game";
    const fs::path build = workspace_.target_dir(project.repo);
    // Must agree with "executable" in own_program, which names the program relative to the build
    // folder.
    const fs::path program = build / "release/game";
    if (row.record) kv_test::write_text(build / "torvelin-rust.json", row.record);
    write_fake_build(program, row.marker);
    if (row.run_help) write_help(program, "run", row.run_help);
    if (row.archive) {
        project.archive_exe = records::TextPath::from_text(row.archive).value();
        // The archive program is looked up in the project's clone, not in the build folder.
        const fs::path archive = workspace_.repo_dir(project.repo) / row.archive;
        // Both branches become a string_view, which carries the zero bytes of the export names
        // into the file. A row whose archive does not answer gets neither the names nor a run
        // help.
        write_fake_build(archive, row.archive_answers ? agility_exports : "");
        if (row.archive_answers) write_help(archive, "run", "Usage: run <game>");
    }
    EXPECT_EQ(game_start_command(project, row.project_args, workspace_, help_), row.want);
}

constexpr const char* own_program = R"({"executable":"release/game","quastel":false})";
// The answer when no special start applies: the rows use it for a missing record, a failing help,
// a program without a known marker and the runtime itself.
constexpr StartAnswer none{};
// Going by the rows below, the first flag says the archive program answers, and the last two say
// that the run help offers "--console" and "--repo".
constexpr StartAnswer execute{false, StartKind::execute, false, false};

// "--execute" beats "--game-dir" when the help has both, and it must be a whole token, so
// "--executed" and "--execute-now" do not count. An archive program that has the export names and
// a run help is taken before the build is considered, even though the build's help offers
// "--execute".
INSTANTIATE_TEST_SUITE_P(
    Builds, GameStart,
    ::testing::Values(
        StartRow{"game_dir_with_console_without_repo",
                 own_program,
                 "game_zoridivt_master",
                 "Usage: game run --game-dir <DIR> [--console <CONSOLE>]",
                 0,
                 nullptr,
                 false,
                 {false, StartKind::game_dir, true, false}},
        StartRow{"game_dir_with_repo",
                 own_program,
                 "Xbox Series",
                 "  --game-dir=<DIR>\n  --repo <FOLDER>",
                 0,
                 nullptr,
                 false,
                 {false, StartKind::game_dir, false, true}},
        StartRow{"execute_wins_over_game_dir", own_program, "D3D12SDKVersion", "--game-dir <DIR> --execute", 0, nullptr,
                 false, execute},
        StartRow{"execute_before_a_comma", own_program, "Xbox Series", "[--execute, --other]", 0, nullptr, false, execute},
        StartRow{"execute_with_a_value", own_program, "Xbox Series", "--execute=VALUE", 0, nullptr, false, execute},
        StartRow{"longer_words_are_not_execute", own_program, "Xbox Series", "--executed --execute-now", 0, nullptr,
                 false, none},
        StartRow{"own_arguments_replace_the_run_command", own_program, "Xbox Series", "--execute", 2, nullptr, false,
                 none},
        StartRow{"not_a_runtime_like_program", own_program, "", "--execute", 0, nullptr, false, none},
        StartRow{"run_help_fails", own_program, "Xbox Series", nullptr, 0, nullptr, false, none},
        StartRow{"no_install_record", nullptr, "Xbox Series", "--execute", 0, nullptr, false, none},
        StartRow{"the_runtime_itself", R"({"executable":"release/game","quastel":true})", "Xbox Series", "--execute", 0,
                 nullptr, false, none},
        StartRow{"archive_program_with_run_help",
                 own_program,
                 "Xbox Series",
                 "--execute",
                 0,
                 "bin/tool",
                 true,
                 {true, StartKind::none, false, false}},
        StartRow{"archive_program_without_exports_asks_the_build", own_program, "Xbox Series", "--execute", 0,
                 "bin/tool", false, execute},
        StartRow{"archive_runtime_program_with_run_help",
                 own_program,
                 "Xbox Series",
                 "--execute",
                 0,
                 "bin/Quastel",
                 true,
                 {true, StartKind::none, false, false}}),
    kv_test::RowName{});

struct TokenRow {
    const char* text;
    const char* word;
    bool want;
};
class Tokens : public ::testing::TestWithParam<TokenRow> {};
// The separators are "=", ",", "[", "]" and "<", but not ">". So "--game-dir=<DIR>" splits into
// "--game-dir" and "DIR>", and "a>--repo" stays one token.
TEST_P(Tokens, SplitAtWhiteSpaceAndTheFiveSeparators) {
    EXPECT_EQ(has_token(GetParam().text, GetParam().word), GetParam().want);
}
// The escapes are Unicode spaces and a paragraph separator, which split like plain blanks. An
// empty word is not found, even in ",,==[]" where nothing but separators stand.
INSTANTIATE_TEST_SUITE_P(
    HelpTexts, Tokens,
    ::testing::Values(TokenRow{"--game-dir=<DIR>", "--game-dir", true}, TokenRow{"--game-dir=<DIR>", "DIR>", true},
                      TokenRow{"--game-dir=<DIR>", "DIR", false}, TokenRow{"[--console <NAME>]", "--console", true},
                      TokenRow{"[--console <NAME>]", "NAME>", true}, TokenRow{"a>--repo", "--repo", false},
                      TokenRow{"x\u3000--repo\u2029", "--repo", true}, TokenRow{"x\u00a0--repo,", "--repo", true},
                      TokenRow{"--repository", "--repo", false}, TokenRow{"", "", false}, TokenRow{",,==[]", "", false}),
    kv_test::RowName{});

TEST(ConsoleArg, OnlyBeforeALoneDoubleDash) {
    using Args = std::vector<std::string>;
    // The search ends at a lone "--", because what follows it is no longer an option.
    EXPECT_FALSE(find_console_arg(Args{"--", "--console"}));
    EXPECT_TRUE(find_console_arg(Args{"--console=series-s"}));
    EXPECT_TRUE(find_console_arg(Args{"-x", "--console", "--"}));
    // The argument must be "--console" itself or begin with "--console=", so a longer word does
    // not match.
    EXPECT_FALSE(find_console_arg(Args{"--consolex"}));
    EXPECT_TRUE(find_console_arg(Args{"--console="})) << "ten characters are enough";
    EXPECT_FALSE(find_console_arg(Args{"--consol="}));
    // Three dashes do not end the search. This line is false because "--console-x" is another
    // word, and the next line proves that the search does go on past "---".
    EXPECT_FALSE(find_console_arg(Args{"---", "--console-x"}));
    EXPECT_TRUE(find_console_arg(Args{"---", "--console=x"}));
}

TEST(GameOptions, AreWordsBetweenWhiteSpaceOnly) {
    // True because of "--res" alone: "[--dlss" keeps its bracket and so is not the option's name.
    EXPECT_TRUE(args_have_game_options("Usage: play [--dlss MODE]\n  --res <W>x<H>"));
    // Here has_token would find both names, but these words are cut at white space only, which
    // leaves "--dlss=MODE" and "[--res]".
    EXPECT_FALSE(args_have_game_options("play --dlss=MODE [--res]"));
    EXPECT_TRUE(args_have_game_options("\u2003--no-framegen-ready\u2003"));
    EXPECT_FALSE(args_have_game_options("--series-s-mode --settings"));
    // The text comes back unchanged when it holds a launch flag as a whole word. Otherwise the
    // result is empty, as it is for an empty input.
    EXPECT_EQ(keep_args_with_launch_flags(std::string("x --set K=V")), "x --set K=V");
    EXPECT_EQ(keep_args_with_launch_flags(std::string("--setting")), std::nullopt);
    EXPECT_EQ(keep_args_with_launch_flags(std::nullopt), std::nullopt);
}

TEST(PlayOptions, NeedAPlayHelpWithAnOptionThatTakesThePlan) {
    kelvoranth::testing::TempDir dir;
    const fs::path program = dir.path() / "quastel";
    write_fake_build(program);
    // One cache serves the three cases, so each has a program path of its own and does not depend
    // on help text already read for another.
    help_cache::HelpCache help;
    // The screen size is unknown here, and the second program must be usable all the same.
    const presets::ScreenQuery screen = [] { return std::optional<platform::ScreenSize>(); };
    jobs::JobSettings plan;
    EXPECT_FALSE(play_options_usable(program, plan, help, screen)) << "no play help";

    const fs::path other = dir.path() / "other";
    write_fake_build(other);
    write_help(other, "play", "Usage: play --res <SIZE> --dlss <MODE>");
    EXPECT_TRUE(play_options_usable(other, plan, help, screen));

    const fs::path words_only = dir.path() / "words";
    write_fake_build(words_only);
    // "--dlss=<MODE>" is a single word between blanks, so this help offers no option in the form
    // that is looked for.
    write_help(words_only, "play", "Usage: play --dlss=<MODE>");
    EXPECT_FALSE(play_options_usable(words_only, plan, help, screen));
}

TEST(ProgramExists, TakesFilesAndApplicationBundles) {
    kelvoranth::testing::TempDir dir;
    const fs::path root = dir.path();
    // An empty file without execute permission is enough: the check concerns the kind of entry,
    // not its content.
    kv_test::write_text(root / "game", "");
    kv_test::write_text(root / ".app", "");
    fs::create_directories(root / "Game.app/Contents");
    fs::create_directories(root / "Game.folder");
    // Both links lead to entries that are accepted under their own names, so the refusals below
    // come from the link itself.
    fs::create_symlink(root / "game", root / "link");
    fs::create_directory_symlink(root / "Game.app", root / "Linked.app");

    for (const char* accepted : {"game", ".app", "Game.app"})
        EXPECT_EQ(check_program_exists(root / accepted), root / accepted);
    for (const char* refused : {"Game.folder", "link", "Linked.app", "missing"}) {
        EXPECT_EQ(check_program_exists(root / refused).error(),
                  (root / refused).string() + " is missing: install the build again.");
    }
}

// A job and its runs; the child's output goes to the job's log.
class Preparation : public ::testing::Test {
protected:
    Preparation() {
        workspace_->set_data_dir_override(dir_.path().string());
        // The job, its runs and the test share this workspace, whose data folder has just been
        // redirected.
        target_ = runner::RunTarget{jobs::make_job(), jobs::ChangeSignal{}, workspace_, {}};
        write_fake_build(program());
    }
    [[nodiscard]] fs::path program() const { return dir_.path() / "quastel"; }
    // The subcommand becomes the script's first argument, which selects the hold files that the
    // tests create.
    [[nodiscard]] platform::Command command(std::string subcommand) const {
        platform::Command c;
        c.program = program();
        c.args = {std::move(subcommand)};
        return c;
    }
    // Returns a copy made under the lock, so a check sees one consistent moment. Changes to the
    // copy are lost, which is why the tests set stop_requested through target_.job.
    jobs::Job job() { return **target_.job->lock(); }

    kelvoranth::testing::TempDir dir_;
    std::shared_ptr<workspace::Workspace> workspace_ = std::make_shared<workspace::Workspace>();
    runner::RunTarget target_;
};

TEST_F(Preparation, ARunLeavesTheJobUnmarkedAndGivesTheRunnersResult) {
    EXPECT_EQ(run_process_until_stopped(target_, command("shaders")), PreparationOutcome(RunSucceeded{}));
    EXPECT_FALSE(job().stoppable);
    EXPECT_FALSE(job().pid);
    EXPECT_FALSE(job().child);

    // The script reads this file as it ends and exits with 3; without the file it exits with 0, as
    // in the run above.
    kv_test::write_text(program().string() + ".exit-code", "3");
    const PreparationOutcome failed = run_process_until_stopped(target_, command("shaders"));
    ASSERT_TRUE(std::holds_alternative<RunFailed>(failed));
    EXPECT_NE(std::get<RunFailed>(failed).error.find("exit code: 3"), std::string::npos)
        << std::get<RunFailed>(failed).error;
}

TEST_F(Preparation, AStopWinsOverTheRunsOwnEnd) {
    // The run is held until the stop is asked, then ends with success on its own.
    const std::string hold = program().string() + ".hold-shaders";
    // The hold file must exist before the thread starts, or the script would find nothing to wait
    // for and end at once.
    kv_test::write_text(hold, "");
    std::optional<PreparationOutcome> outcome;
    // The call blocks until the program ends, so it needs a thread of its own. The outcome is read
    // after the join, which makes the unlocked variable sound to share.
    std::thread run([&] { outcome = run_process_until_stopped(target_, command("shaders")); });
    // The child holds as soon as it runs, which may be before the runner has
    // put it on the job: wait for both.
    for (int i = 0; i < 600000 && !(fs::exists(program().string() + ".holding-shaders") && job().child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(job().stoppable);
    EXPECT_TRUE(job().child) << "the held process is in the job, so Stop can end it";
    (*target_.job->lock())->stop_requested = true;
    // The mark comes before the release. In the other order the program could end with success
    // before the stop was on record. The script also gives up waiting by itself after 600 sleeps
    // of 0.1 seconds, about a minute.
    fs::remove(hold);
    run.join();
    EXPECT_EQ(outcome, PreparationOutcome(RunStopped{}));
    EXPECT_FALSE(job().stoppable);
}

TEST_F(Preparation, AStopEndsTheHeldProcess) {
    // Unlike the test above, this hold file is not removed, so the program is still waiting when
    // it is ended from outside.
    kv_test::write_text(program().string() + ".hold-warm", "");
    std::optional<PreparationOutcome> outcome;
    std::thread run([&] { outcome = run_process_until_stopped(target_, command("warm")); });
    // The child holds as soon as it runs, which may be before the runner has
    // put it on the job: wait for both.
    for (int i = 0; i < 600000 && !(fs::exists(program().string() + ".holding-warm") && job().child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // What the Stop action does: the mark, then the program's tree ended.
    std::shared_ptr<const platform::HeldProcess> child;
    {
        // The mark and the process are handled under one lock, so the job cannot change between
        // the two. The lock is released at the end of the block, before the blocking stop, because
        // the runner needs the job to finish.
        auto held = target_.job->lock();
        (*held)->stop_requested = true;
        child = (*held)->child;
    }
    ASSERT_TRUE(child);
    platform::stop_process_tree_blocking(*child, std::chrono::milliseconds(100));
    run.join();
    // The program was cut off and did not end with success, yet the mark makes this a stop and not
    // a RunFailed.
    EXPECT_EQ(outcome, PreparationOutcome(RunStopped{}));
}

// A clock that moves only when a test changes now; sleeping returns at once and leaves the time as
// it is.
class FixedClock final : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return {}; }
    std::chrono::steady_clock::time_point steady_now() const override { return now; }
    void sleep_for(std::chrono::nanoseconds) const override {}
    // One hour leaves room to subtract a few seconds and still have a positive time.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
};

// Fills in the functions a play session must have with empty bodies, since the test needs just the
// telemetry member that comes from the base class.
class SessionWithTelemetry final : public jobs::PlaySession {
public:
    void record_fps_line(std::string_view) override {}
    void scan_runtime_line(std::string_view) override {}
    void end_session() override {}
    [[nodiscard]] std::string summary_lines() const override { return {}; }
};

TEST(PreparationTime, AddsUpInTheJobsTelemetryOnly) {
    FixedClock clock;
    // add_preparation_time takes a start and measures up to the current time, so the fixed clock
    // must be in place before the first call.
    const platform::ClockOverride use_clock(clock);
    const auto now = clock.now;
    Guarded<jobs::Job> job;
    // Reads through the optional without a check, so it may be called only while the job holds
    // telemetry: after the emplace and before the exchange below.
    auto prepared = [&job] { return (*job.lock())->run_telemetry->shader_prep_s; };

    add_preparation_time(job, now - std::chrono::seconds(5));  // no telemetry state: nothing to add to
    EXPECT_FALSE((*job.lock())->run_telemetry);

    (*job.lock())->run_telemetry.emplace();
    add_preparation_time(job, now - std::chrono::milliseconds(2500));
    EXPECT_EQ(prepared(), 2.5);
    // The start lies 1.25 seconds back, and 2.5 + 1.25 = 3.75. The sums in this test are exact in
    // binary, so comparing doubles for equality works.
    add_preparation_time(job, now - std::chrono::seconds(1) - std::chrono::nanoseconds(250'000'000));
    EXPECT_EQ(prepared(), 3.75);
    add_preparation_time(job, now + std::chrono::seconds(9));  // a start ahead of now counts zero
    EXPECT_EQ(prepared(), 3.75);

    // Once the game's start has moved the telemetry into the session, it adds up there.
    auto session = std::make_shared<SessionWithTelemetry>();
    // A plain move would leave the job's optional engaged with a moved-from value. The exchange
    // empties it, so the job itself has no telemetry left to add to.
    session->telemetry = std::exchange((*job.lock())->run_telemetry, std::nullopt);
    (*job.lock())->session = session;
    // The total carries on from the moved value: 3.75 + 2 = 5.75.
    add_preparation_time(job, now - std::chrono::seconds(2));
    EXPECT_EQ(session->telemetry->shader_prep_s, 5.75);
}

}  // namespace
}  // namespace kelvoranth::play
