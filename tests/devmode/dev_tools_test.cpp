// Developer tool installs through a fake npm on a real PATH, and their refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "devmode/tools/installs.h"
#include "platform/env.h"
#include "support/fake_agents.h"
#include "support/temp_dir.h"

namespace kelvoranth::dev_tools {
namespace {

namespace fs = std::filesystem;
using State = ToolInstallState;

// Runs tool installs against a fake npm that follows a JSON plan, on a PATH that holds just the
// test's own folder. `install_tool` answers as soon as a request is accepted or refused; the
// outcome arrives later in the shared install table, so tests poll it through `finished` before
// checking records. The fake's files tell how often it started and with which arguments. The last
// tests cover the page look-up, the failure sentence and the installers' command lines as plain
// functions, without starting a program.
class DevTools : public ::testing::Test {
protected:
    // `env_` is built from paths inside `scratch_`, which works because `scratch_` is declared
    // first; members are initialised in declaration order, whatever the order written here.
    DevTools()
        : env_({{"PATH", (scratch_.path() / "bin").native()},
                {std::string(kelvoranth::testing::fake_agent_dir_variable), records().native()}}) {
        fs::create_directories(scratch_.path() / "bin");
        fs::create_directories(records());
    }
    [[nodiscard]] fs::path records() const { return scratch_.path() / "records"; }
    // A test that does not call this has no npm on its PATH, which is how the missing-npm case is
    // made.
    void fake_npm(std::string_view plan) {
        kelvoranth::testing::write_fake_program(scratch_.path() / "bin", "npm");
        kelvoranth::testing::write_fake_plan(records(), "npm", plan);
    }
    // The state once the install has ended (a generous wait: a loaded machine is slow).
    std::optional<State> finished(std::string_view key) {
        // Gives up with `nullopt` at the deadline. A key without an entry is polled for the full
        // two minutes too, so ask just for installs that were accepted.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<State> state = place.installs->state_of(key);
            if (state && state->stage != State::Stage::running) return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    // Counts one line per start. If npm did not run there is no file, the stream fails to open and
    // the count stays 0.
    std::size_t npm_starts() {
        std::ifstream in(kelvoranth::testing::fake_record(records(), "npm", ".starts"));
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);) ++count;
        return count;
    }

    // Declared before `env_` and so destroyed after it: the old environment is back before the
    // folder it pointed to goes away.
    kelvoranth::testing::TempDir scratch_;
    platform::EnvOverride env_;
    InstallPlace place{std::make_shared<InstallTable>(), std::make_shared<platform::ProgramLookups>()};
    jobs::ChangeSignal changed;
};

TEST_F(DevTools, AFailedInstallShowsItsLastFourLines) {
    // The output mixes carriage returns, blank lines and outer spaces. Lines are trimmed and blank
    // ones dropped, leaving l1 to l6; the last four are joined with " | ", so l1 and l2 fall away.
    fake_npm(R"([{"out_raw":"l1\r\n\r\nl2\r\n  l3\r\nl4  \r\n\r\nl5\r\nl6\r\n"},{"exit":1}])");
    // Success here means the request was accepted; the failing exit code shows up just in the
    // table.
    ASSERT_TRUE(install_tool(place, "claude", changed));
    EXPECT_EQ(finished("claude"), (State{State::Stage::failed, "exit 1: l3 | l4 | l5 | l6"}));
    std::ifstream args(kelvoranth::testing::fake_record(records(), "npm", ".args.json"));
    std::string text;
    std::getline(args, text);
    EXPECT_EQ(text, R"(["install", "--global", "@anthropic-ai/claude-code"])");
    EXPECT_TRUE(changed.take());
}

TEST_F(DevTools, WithoutNpmNothingStarts) {
    // A missing npm is not a refusal: the request is accepted and the failure is recorded under
    // the tool's key, where the interface can show it.
    ASSERT_TRUE(install_tool(place, "codex", changed));
    EXPECT_EQ(finished("codex"), (State{State::Stage::failed, std::string(npm_missing)}));
}

TEST_F(DevTools, ASecondInstallWhileOneRunsStartsNothing) {
    const fs::path go = records() / "go";
    const fs::path started = records() / "started";
    // The fake creates `started`, then waits for `go`. The test thereby decides when the install
    // ends and can act while it is certainly unfinished.
    fake_npm(R"([{"touch":")" + started.string() + R"("},{"await_file":")" + go.string() + R"("},{"exit":0}])");
    ASSERT_TRUE(install_tool(place, "gemini", changed));
    // The repeated request also succeeds, but it joins the install under way; the start count of 1
    // below proves it.
    ASSERT_TRUE(install_tool(place, "gemini", changed));
    EXPECT_EQ(place.installs->state_of("gemini"), (State{State::Stage::running, ""}));
    std::ofstream(go) << "";
    EXPECT_EQ(finished("gemini"), (State{State::Stage::done, ""}));
    EXPECT_EQ(npm_starts(), 1u);
    // Once it has ended, the next request installs again.
    ASSERT_TRUE(install_tool(place, "gemini", changed));
    EXPECT_EQ(finished("gemini"), (State{State::Stage::done, ""}));
    EXPECT_EQ(npm_starts(), 2u);
}

// These refusals come back as the error value of the call itself, before anything is stored, so
// there is no table entry and no change signal.
TEST_F(DevTools, UnknownAndPageOnlyToolsAreRefusedAndRecordNothing) {
    EXPECT_EQ(install_tool(place, "foo", changed), std::unexpected(std::string("Unknown tool: foo")));
    EXPECT_EQ(install_tool(place, "ghidra", changed),
              std::unexpected(std::string("Ghidra is installed from its own page: https://ghidra-sre.org/")));
    EXPECT_EQ(install_tool(place, "node", changed),
              std::unexpected(std::string("Node.js is installed from its own page: https://nodejs.org/en/download")));
    EXPECT_FALSE(place.installs->state_of("ghidra"));
    EXPECT_FALSE(changed.take());
}

TEST(DevToolPages, MatchTheKeyExactly) {
    EXPECT_EQ(tool_page_url("gh"), "https://cli.github.com/");
    EXPECT_FALSE(tool_page_url("GH"));
}

TEST(DevToolMessages, TailOfTheOutput) {
    // Empty output leaves the prefix with its trailing space. Negative exit codes are printed as
    // signed decimals.
    EXPECT_EQ(failed_exit_message(1, ""), "exit 1: ");
    EXPECT_EQ(failed_exit_message(-1073741515, "one\n"), "exit -1073741515: one");
    // Of five lines the first is dropped; the blank line at the end does not use up one of the
    // four places.
    EXPECT_EQ(failed_exit_message(2, "a\nb\nc\nd\ne\n\n"), "exit 2: b | c | d | e");
}

// The arguments are compared as whole lists, order included. A cask differs from a formula by the
// extra `--cask` before the name.
TEST(DevToolCommands, FollowEachInstaller) {
    EXPECT_EQ(winget_command("Kitware.CMake").args,
              (std::vector<std::string>{"install", "--id", "Kitware.CMake", "--exact", "--source", "winget", "--silent",
                                        "--accept-package-agreements", "--accept-source-agreements"}));
    EXPECT_EQ(homebrew_command("/opt/homebrew/bin/brew", cask("ghidra")).args,
              (std::vector<std::string>{"install", "--cask", "ghidra"}));
    EXPECT_EQ(homebrew_command("/opt/homebrew/bin/brew", formula("node")).args,
              (std::vector<std::string>{"install", "node"}));
}

}  // namespace
}  // namespace kelvoranth::dev_tools
