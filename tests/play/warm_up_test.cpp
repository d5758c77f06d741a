// The shader and pipeline warm-up over a fake build: the commands its help
// texts lead to, the runs with the play environment, a stop between two
// commands, and the sentences that fail it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "fake_build.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "platform/stop_programs.h"
#include "play/launch_env.h"
#include "play/warm_up.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
using testing_support::calls_of;
using testing_support::write_fake_build;
using testing_support::write_help;

constexpr const char* shaders_step = "Warming up shaders (the first time takes minutes)";
constexpr const char* pipelines_step = "Warming up shaders and pipelines (this can take hours)";
constexpr const char* shaders_only_line =
    "This build does not expose a supported pipeline warm-up. Warming shaders only.";

// One build, described by its help texts, with the plan expected for it. A null step marks a row
// that must be refused, and commands then holds the error sentence instead of command lines.
struct CommandRow {
    const char* name;
    const char* translate;  // help texts; nullptr: that help fails
    const char* shaders;
    const char* warm;
    bool warm_pipelines;
    const char* commands;  // one command a line, "X" for the program, "FILES" for the game files; or the error
    const char* step;      // nullptr with an error
    bool shaders_only;
};

class CommandTable : public ::testing::TestWithParam<CommandRow> {};

TEST_P(CommandTable, FollowsTheBuildsHelpTexts) {
    const CommandRow& row = GetParam();
    kelvoranth::testing::TempDir dir;
    const fs::path program = dir.path() / "quastel";
    write_fake_build(program);
    // A null text writes no help for that subcommand, which is how a row describes a build without
    // it.
    if (row.translate) write_help(program, "translate", row.translate);
    if (row.shaders) write_help(program, "shaders", row.shaders);
    if (row.warm) write_help(program, "warm", row.warm);
    const std::vector<fs::path> files = {"/g/shaders.rpf", "/g/XboxBvhBuilder.dll"};
    // A fresh cache for each row keeps the help texts of one fake build from answering for the
    // next.
    help_cache::HelpCache help;

    const auto plan = plan_warm_up(program, files, row.warm_pipelines, help);
    // Refusal rows end here, before anything reads the plan, which a failed result does not have.
    if (!row.step) {
        EXPECT_EQ(plan.error(), row.commands);
        return;
    }
    ASSERT_TRUE(plan) << plan.error();
    std::string commands;
    for (const platform::Command& command : plan->commands) {
        EXPECT_EQ(command.program, program);
        // The program path is checked on its own above and shortened to X here, because it lies in
        // a temporary folder that differs from run to run.
        std::string line = "X";
        for (const std::string& arg : command.args) line += " " + arg;
        commands += line + "\n";
    }
    std::string want = row.commands;
    // Each search starts again from the front, which ends because the replacement text does not
    // itself contain FILES.
    for (std::size_t at = want.find("FILES"); at != std::string::npos; at = want.find("FILES"))
        want.replace(at, 5, "/g/shaders.rpf /g/XboxBvhBuilder.dll");
    EXPECT_EQ(commands, want);
    EXPECT_EQ(plan->step, row.step);
    EXPECT_EQ(plan->shaders_only_line, row.shaders_only);
}

constexpr const char* cache_and_pipelines =
    "Usage: translate <files>\n  --cache      keep the result\n  --pipelines  build them too";
// Offers --cache and also lists --cache-dir, so the longer option's presence must not hide the
// shorter one.
constexpr const char* cache_only = "Usage: translate --cache <files>\n  --cache-dir <DIR>";
// Contains --cache only as the beginning of --cache-dir. A plain substring search would take this
// build for one that supports --cache, so the option has to be matched as a whole word.
constexpr const char* cache_dir_only = "Usage: translate --cache-dir <DIR> <files>";
constexpr const char* shaders_help = "Usage: shaders <files>";
constexpr const char* warm_used = "Usage: warm\n  --used  only pipelines seen in play";
constexpr const char* neither = "This build offers neither translate --cache nor shaders for shader warm-up.";

// translate --cache is preferred over shaders. Pipelines come from --pipelines in the same command
// if translate offers it, otherwise from a second command, warm --used; a warm without --used does
// not count. The shaders_only flag is set only when pipelines were asked for and cannot be had:
// shaders_without_warm sets it, shaders_pipelines_off does not.
INSTANTIATE_TEST_SUITE_P(
    Builds, CommandTable,
    ::testing::Values(
        CommandRow{"cache_and_pipelines_on", cache_and_pipelines, shaders_help, warm_used, true,
                   "X translate --cache --pipelines FILES\n", pipelines_step, false},
        CommandRow{"cache_then_warm_used", cache_only, nullptr, warm_used, true,
                   "X translate --cache FILES\nX warm --used\n", pipelines_step, false},
        CommandRow{"cache_without_warm_used", cache_only, nullptr, "Usage: warm [--all]", true,
                   "X translate --cache FILES\n", shaders_step, true},
        CommandRow{"cache_pipelines_off", cache_and_pipelines, nullptr, warm_used, false, "X translate --cache FILES\n",
                   shaders_step, false},
        CommandRow{"shaders_then_warm_used", nullptr, shaders_help, warm_used, true, "X shaders FILES\nX warm --used\n",
                   pipelines_step, false},
        CommandRow{"shaders_without_warm", nullptr, shaders_help, nullptr, true, "X shaders FILES\n", shaders_step, true},
        CommandRow{"shaders_pipelines_off", nullptr, shaders_help, warm_used, false, "X shaders FILES\n", shaders_step,
                   false},
        CommandRow{"cache_dir_is_not_cache", cache_dir_only, shaders_help, nullptr, false, "X shaders FILES\n",
                   shaders_step, false},
        CommandRow{"neither_pipelines_on", cache_dir_only, nullptr, warm_used, true, neither, nullptr, false},
        CommandRow{"neither_pipelines_off", nullptr, nullptr, nullptr, false, neither, nullptr, false}),
    kv_test::RowName{});

// An installed fake build (the runtime's release program, no install
// record) and a game folder.
class WarmUp : public ::testing::Test {
protected:
    WarmUp() {
        // Comes before the first call of program(), whose path is derived from the workspace's
        // data folder.
        workspace_->set_data_dir_override((dir_.path() / "ws").string());
        target_ = runner::RunTarget{jobs::make_job(), jobs::ChangeSignal{}, workspace_, {}};
        project_.repo = "owner/game";
        project_.name = "game";
        // No help texts are written here, so a test that adds none gets a build offering neither
        // way to warm shaders.
        write_fake_build(program());
        kv_test::write_text(game() / "shaders.rpf", "rpf");
        plan_.game_dir = game().string();
        plan_.warm_pipelines = true;
    }
    [[nodiscard]] fs::path program() const { return workspace_->target_dir(project_.repo) / "release/quastel"; }
    [[nodiscard]] fs::path game() const { return dir_.path() / "game"; }
    // Uses the fixture's one target and help cache, so several calls within a test share the same
    // job record.
    std::expected<void, std::string> warm() { return warm_up_job(target_, project_, plan_, help_); }
    // Returns a copy made while the lock is held; the lock is let go at the end of the statement,
    // and the caller can then read the copy freely.
    jobs::Job job() { return **target_.job->lock(); }

    // Each recorded call: its argument line, then its NAME=VALUE lines.
    [[nodiscard]] std::vector<std::pair<std::string, std::map<std::string, std::string>>> calls() const {
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> found;
        std::istringstream lines(calls_of(program()));
        for (std::string line; std::getline(lines, line);) {
            // A "call: " line opens a new entry, and 6 is the length of that prefix. The lines
            // after it belong to that entry until the next call.
            if (line.starts_with("call: ")) {
                found.emplace_back(line.substr(6), std::map<std::string, std::string>{});
            } else if (!found.empty() && line.find('=') != std::string::npos) {
                // Splits at the first equals sign only, so A=b=c is stored as name A with value
                // b=c.
                found.back().second[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
            }
        }
        return found;
    }
    // The QUASTEL_ variables a play run of the same project and plan gets.
    [[nodiscard]] std::map<std::string, std::string> play_run_env() const {
        // Works out the variables a child would see without starting one: the current process's
        // QUASTEL_ variables first, then the changes build_launch_env makes, in their order. A
        // later change to the same name therefore wins.
        platform::Command play_run;
        play_run.program = program();
        build_launch_env(play_run, project_, plan_, *workspace_);
        std::map<std::string, std::string> env;
        for (const auto& [name, value] : platform::env_vars())
            if (name.starts_with("QUASTEL_")) env[name] = value;
        for (const platform::EnvChange& change : play_run.env()) {
            if (!change.name.starts_with("QUASTEL_")) continue;
            if (change.value) {
                env[change.name] = *change.value;
            } else {
                // A change without a value removes the variable, so an inherited one must
                // disappear from the result as well.
                env.erase(change.name);
            }
        }
        return env;
    }

    kelvoranth::testing::TempDir dir_;
    // Declared after dir_, whose path it needs, and before workspace_, so the override is in place
    // when the workspace is constructed and outlasts it. LOCALAPPDATA points into the temporary
    // folder, and the null value for QUASTEL_HOME keeps a setting of the developer's machine out
    // of the tests.
    platform::EnvOverride env_{{{"LOCALAPPDATA", (dir_.path() / "local").string()}, {"QUASTEL_HOME", std::nullopt}}};
    std::shared_ptr<workspace::Workspace> workspace_ = std::make_shared<workspace::Workspace>();
    runner::RunTarget target_;
    records::Project project_;
    jobs::JobSettings plan_;
    help_cache::HelpCache help_;
};

TEST_F(WarmUp, RunsBothCommandsOverTheFoundFilesWithThePlayEnvironment) {
    write_help(program(), "translate", cache_only);
    write_help(program(), "warm", warm_used);
    // Only regular files count: a folder and a link of the other names are passed over.
    fs::create_directories(game() / "XboxBvhBuilder.dll");
    // The link leads to a regular file that exists, so it is passed over for being a link and not
    // for being broken.
    fs::create_symlink(game() / "shaders.rpf", game() / "amd_fidelityfx_upscaler_xbox.dll");
    plan_.env_text = "QUASTEL_BVH_BUILDER=1";

    const auto warmed = warm();
    ASSERT_TRUE(warmed) << warmed.error();
    const auto ran = calls();
    // Guards the indexing below and prints the recorded calls if the count is wrong.
    ASSERT_EQ(ran.size(), 2U) << calls_of(program());
    EXPECT_EQ(ran[0].first, "translate --cache " + (game() / "shaders.rpf").string());
    EXPECT_EQ(ran[1].first, "warm --used");
    const std::map<std::string, std::string> play_env = play_run_env();
    // Whole maps are compared: a variable missing from the warm-up fails the test just as an extra
    // one does. Both commands have to match, not only the first.
    EXPECT_EQ(ran[0].second, play_env);
    EXPECT_EQ(ran[1].second, play_env);
    // Asserted first because at() throws on a missing key.
    ASSERT_TRUE(play_env.contains("QUASTEL_CACHE_DIR"));
    EXPECT_TRUE(fs::is_directory(fs::path(play_env.at("QUASTEL_CACHE_DIR")) / "pipelines"));

    const jobs::Job record = job();
    EXPECT_EQ(record.stage, pipelines_step);
    // The job can be stopped only while a command runs; the stop test below sees this flag true in
    // the middle of one.
    EXPECT_FALSE(record.stoppable);
    // Two commands ran, yet the step is announced once, since it covers the whole warm-up and not
    // a single command.
    EXPECT_EQ(std::count(record.log.begin(), record.log.end(), std::string("== ") + pipelines_step), 1);
}

TEST_F(WarmUp, WithoutPipelineSupportLogsThatItWarmsShadersOnly) {
    write_help(program(), "shaders", shaders_help);
    ASSERT_TRUE(warm());
    const jobs::Job record = job();
    EXPECT_EQ(record.stage, shaders_step);
    // The full log is compared, so the explanation must come before the step's heading and nothing
    // else may be logged.
    const std::vector<std::string> want{shaders_only_line, std::string("== ") + shaders_step};
    EXPECT_EQ(record.log, want);
    ASSERT_EQ(calls().size(), 1U);
    EXPECT_EQ(calls()[0].first, "shaders " + (game() / "shaders.rpf").string());
}

TEST_F(WarmUp, AStopDuringTheFirstCommandEndsItAndTheSecondNeverRuns) {
    write_help(program(), "translate", cache_only);
    write_help(program(), "warm", warm_used);
    // Makes the fake build's translate command hold, so the stop arrives while it is running. The
    // build reports that it has got there through the holding-translate file awaited below.
    kv_test::write_text(program().string() + ".hold-translate", "");
    std::optional<std::expected<void, std::string>> warmed;
    // warm() blocks until its commands end, so it needs its own thread. The result is read only
    // after join(), which makes the unsynchronized write to warmed visible here.
    std::thread run([&] { warmed = warm(); });
    const fs::path holding = program().string() + ".holding-translate";
    // The child holds as soon as it runs, which may be before the runner has
    // put it on the job: wait for both.
    const auto child_on_job = [&] { return (*target_.job->lock())->child != nullptr; };
    // At one millisecond or more a turn this waits at least ten minutes before giving up; the
    // bound keeps a child that never appears from hanging the test for good.
    for (int i = 0; i < 600000 && !(fs::exists(holding) && child_on_job()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::shared_ptr<const platform::HeldProcess> child;
    {
        // The block releases the lock before the child is stopped, so the runner's thread can take
        // it to finish the job. The stop request is set before the child is ended, and the job
        // then reports "stopped" instead of a failed command. The copied shared pointer keeps the
        // process object alive after the lock is gone.
        auto held = target_.job->lock();
        EXPECT_TRUE((*held)->stoppable);
        (*held)->stop_requested = true;
        child = (*held)->child;
    }
    ASSERT_TRUE(child);
    platform::stop_process_tree_blocking(*child, std::chrono::milliseconds(100));
    run.join();
    ASSERT_TRUE(warmed);
    EXPECT_EQ(*warmed, std::unexpected(std::string("stopped")));
    ASSERT_EQ(calls().size(), 1U);
    EXPECT_TRUE(calls()[0].first.starts_with("translate --cache"));
}

TEST_F(WarmUp, AFailedFirstCommandFailsTheJobWithTheRunnersSentence) {
    write_help(program(), "translate", cache_only);
    write_help(program(), "warm", warm_used);
    // Makes the fake build's command end with code 4, an ordinary failure with no stop request
    // behind it.
    kv_test::write_text(program().string() + ".exit-code", "4");
    const auto warmed = warm();
    ASSERT_FALSE(warmed);
    // Looks for the part with the exit code only, leaving the wording around it open.
    EXPECT_NE(warmed.error().find("ended with exit code: 4"), std::string::npos) << warmed.error();
    // warm --used was planned too, but a failed first command ends the warm-up before it.
    EXPECT_EQ(calls().size(), 1U);
}

// Each step takes one more thing away, which also shows the order of the checks. At the end both
// the program and the game file are gone, and the sentence is about the missing program, so that
// is checked before the game files.
TEST_F(WarmUp, RefusesWithTheSentenceOfWhatIsMissing) {
    EXPECT_EQ(warm().error(), "This build offers neither translate --cache nor shaders for shader warm-up.");

    fs::remove(game() / "shaders.rpf");
    write_help(program(), "shaders", shaders_help);
    EXPECT_EQ(warm().error(), "the game files were not found: choose their folder in Settings");

    fs::remove(program());
    EXPECT_EQ(warm().error(), "this project is not installed yet: press Install");
    // Not one of the three refusals recorded a call, so they come before any warm-up command
    // starts.
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace kelvoranth::play
