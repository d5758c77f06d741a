// The agents' command lines, environment, files and input, exactly as the
// tables give them; the prompt; the installed agents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devmode/agent/launch.h"
#include "devmode/kit/kit.h"
#include "platform/env.h"
#include "support/temp_dir.h"

namespace kelvoranth::agent_runner {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Four distinct paths, so a swapped field shows in the expected text. The first is the script node
// runs, the second the value of KELVORANTH_APPROVALS, the third the folder that holds the agent's
// written files, and the fourth Codex's working folder after -C.
const RunPaths run_paths{"/k/agent/kelvoranth-mcp.mjs", "/k/agent/approvals/r1", "/t/kelvoranth-agent-r1",
                         "/w/repos/o_n"};

// The whole vector is compared, so order counts as well as content: a flag such as -C or -c must
// stand directly before its value. The closing "-" makes Codex read its prompt from standard
// input, which is where launch.input goes.
TEST(AgentLaunch, CodexGetsItsNineteenArgumentsAndTheCombinedInput) {
    const AgentLaunch launch = build_launch("codex", run_paths, "PROMPT", "fix it");
    EXPECT_EQ(launch.args, (Strings{"exec", "--json", "--color", "never", "-C", "/w/repos/o_n", "-s", "workspace-write",
                                    "-c", "approval_policy=\"never\"", "-c", "mcp_servers.kelvoranth.command=\"node\"",
                                    "-c", "mcp_servers.kelvoranth.args=[\"/k/agent/kelvoranth-mcp.mjs\"]", "-c",
                                    "mcp_servers.kelvoranth.env={KELVORANTH_APPROVALS=\"/k/agent/approvals/r1\"}", "-c",
                                    "mcp_servers.kelvoranth.tool_timeout_sec=3600", "-"}));
    // Codex takes the server's command, arguments and environment through its -c settings, so
    // neither extra variables nor files are needed.
    EXPECT_TRUE(launch.env.empty());
    EXPECT_TRUE(launch.files.empty());
    // With no separate place for the system prompt, prompt and request share the input, parted by
    // a heading and closed with a line feed.
    EXPECT_EQ(launch.input, "PROMPT\n\n## The player's request\n\nfix it\n");
}

TEST(AgentLaunch, CodexPathsAreJsonStringsWithTheirEscapes) {
    RunPaths odd = run_paths;
    // The raw path is /k/a"b\c.mjs; it must be escaped, or the quote would end the string inside
    // the -c setting early.
    odd.mcp_script = "/k/a\"b\\c.mjs";
    const AgentLaunch launch = build_launch("codex", odd, "P", "r");
    // Index 13 is the value of the third -c: eight arguments come before the first -c at 8, and
    // the pairs follow at 8, 10 and 12. In the result the quote becomes \" and the backslash
    // becomes \\.
    EXPECT_EQ(launch.args[13], "mcp_servers.kelvoranth.args=[\"/k/a\\\"b\\\\c.mjs\"]");
}

// Claude reads the server settings and the system prompt from two files in the run's temporary
// folder, so the arguments carry only their paths. The tool list is one argument: its two literals
// join at compile time, with the comma at the end of the first keeping the entries apart.
TEST(AgentLaunch, ClaudeGetsThirteenArgumentsTwoFilesAndTheRequestAlone) {
    const AgentLaunch launch = build_launch("claude", run_paths, "PROMPT", "fix it");
    EXPECT_EQ(launch.args,
              (Strings{"-p", "--output-format", "stream-json", "--verbose", "--mcp-config",
                       "/t/kelvoranth-agent-r1/mcp.json", "--strict-mcp-config", "--append-system-prompt-file",
                       "/t/kelvoranth-agent-r1/system-prompt.md", "--permission-mode", "acceptEdits", "--allowedTools",
                       "mcp__kelvoranth__*,Read,Glob,Grep,Edit,Write,Bash(git status),Bash(git status *),"
                       "Bash(git diff),Bash(git branch),Bash(git switch *)"}));
    // The value is in milliseconds: 3600000 is the same hour that Codex gets as
    // tool_timeout_sec=3600.
    EXPECT_EQ(launch.env, (std::vector<std::pair<std::string, std::string>>{{"MCP_TOOL_TIMEOUT", "3600000"}}));
    // ASSERT stops the test here when the count is wrong, since the lines below index into the
    // vector.
    ASSERT_EQ(launch.files.size(), 2u);
    EXPECT_EQ(launch.files[0].first, fs::path("/t/kelvoranth-agent-r1/mcp.json"));
    // The text is compared byte for byte, with no spaces and the keys in alphabetical order: args,
    // command, env.
    EXPECT_EQ(launch.files[0].second,
              R"({"mcpServers":{"kelvoranth":{"args":["/k/agent/kelvoranth-mcp.mjs"],"command":"node",)"
              R"("env":{"KELVORANTH_APPROVALS":"/k/agent/approvals/r1"}}}})");
    EXPECT_EQ(launch.files[1].first, fs::path("/t/kelvoranth-agent-r1/system-prompt.md"));
    EXPECT_EQ(launch.files[1].second, "PROMPT");
    // The prompt already went into the second file, so the input has neither the prompt nor the
    // heading.
    EXPECT_EQ(launch.input, "fix it");
}

// An id that is neither codex nor claude falls through to the Gemini form, so "other" must give
// the same launch as "gemini".
TEST(AgentLaunch, GeminiAndAnyOtherIdGetEightArgumentsAndTheTrustedEntry) {
    for (std::string_view id : {"gemini", "other"}) {
        SCOPED_TRACE(id);
        const AgentLaunch launch = build_launch(id, run_paths, "PROMPT", "fix it");
        EXPECT_EQ(launch.args, (Strings{"-p", "Do the task given on standard input.", "--output-format", "stream-json",
                                        "--approval-mode", "auto_edit", "--allowed-mcp-server-names", "kelvoranth"}));
        // The settings file is named by an environment variable, not an argument; its path must
        // match the one file the launch asks to have written.
        EXPECT_EQ(launch.env, (std::vector<std::pair<std::string, std::string>>{
                                  {"GEMINI_CLI_SYSTEM_SETTINGS_PATH", "/t/kelvoranth-agent-r1/gemini-settings.json"}}));
        ASSERT_EQ(launch.files.size(), 1u);
        EXPECT_EQ(launch.files[0].second,
                  R"({"mcpServers":{"kelvoranth":{"args":["/k/agent/kelvoranth-mcp.mjs"],"command":"node",)"
                  R"("env":{"KELVORANTH_APPROVALS":"/k/agent/approvals/r1"},"timeout":3600000,"trust":true}}})");
        EXPECT_EQ(launch.input, "PROMPT\n\n## The player's request\n\nfix it\n");
    }
}

// Splits at line feeds only, so a carriage return stays in its line. The text after the last line
// feed is kept even when empty: "a\n" gives "a" and "".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(AgentPromptText, NamesTheProjectFoldersAndCarriesTheSkillUnlessClaudeHasItInstalled) {
    kelvoranth::testing::TempDir home;
    // USERPROFILE is removed because it comes before HOME; a value from the real environment would
    // send the lookup for the installed skill to another folder.
    platform::EnvOverride env({{"USERPROFILE", std::nullopt}, {"HOME", home.path().native()}});
    const Agent claude{"claude", "Claude Code", "claude"};
    const Agent codex{"codex", "Codex CLI", "codex"};
    std::string prompt = agent_prompt("o/n", "/w/repos/o_n", "/t/r/patches", claude, "SKILL\r\nBODY\r\n");
    std::vector<std::string> lines = lines_of(prompt);
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[0], "# Kelvoranth agent runner");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], "- Project: `o/n` (pass it as `repo` to the tools).");
    EXPECT_EQ(lines[5], "- Its Git clone, your working folder: `/w/repos/o_n`.");
    EXPECT_EQ(lines[6], "- Write patch files (patch_export and report's `out`) in `/t/r/patches`.");
    EXPECT_EQ(lines[14], "The `kelvoranth` skill follows. Follow it.");
    // The skill text goes in unchanged, its CRLF ends included, and one more line feed closes the
    // prompt.
    EXPECT_TRUE(prompt.ends_with("\n\nSKILL\r\nBODY\r\n\n"));

    const fs::path skill = home.path() / ".claude" / "skills" / "kelvoranth" / "SKILL.md";
    fs::create_directories(skill.parent_path());
    // The content is not the skill's text: the file's presence alone switches the prompt to the
    // short sentence. The temporary stream closes at the end of the statement, so the file is
    // complete before the next call.
    std::ofstream(skill) << "x";
    prompt = agent_prompt("o/n", "/w/repos/o_n", "/t/r/patches", claude, "SKILL\r\n");
    EXPECT_TRUE(prompt.ends_with("\n\nThe `kelvoranth` skill is installed: follow it.\n"));
    // The same home with the Codex agent still carries the full text, since the file found lies in
    // Claude's own skill folder.
    prompt = agent_prompt("o/n", "/w/repos/o_n", "/t/r/patches", codex, "SKILL\r\n");
    EXPECT_TRUE(prompt.ends_with("The `kelvoranth` skill follows. Follow it.\n\nSKILL\r\n\n"));
}

TEST(KnownAgents, AreTheInstalledOnesInTableOrder) {
    kelvoranth::testing::TempDir bin;
    // Gemini is created first, yet codex must come first in the result: the order is the table's,
    // not that of creation.
    for (std::string_view name : {"gemini", "codex"}) {
        std::ofstream(bin.path() / name) << "#!/bin/sh\n";
        fs::permissions(bin.path() / name, fs::perms::owner_all);
    }
    fs::create_directories(bin.path() / "claude");  // a folder is no program
    platform::EnvOverride env({{"PATH", bin.path().native()}});
    platform::ProgramLookups programs;
    const std::vector<Agent> agents = known_agents(programs);
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_EQ(agents[0].id, "codex");
    EXPECT_EQ(agents[1].id, "gemini");
    platform::EnvOverride no_path({{"PATH", std::nullopt}});
    // A new lookup object, so that nothing found under the earlier PATH can answer for this one.
    platform::ProgramLookups fresh;
    EXPECT_TRUE(known_agents(fresh).empty());
}

}  // namespace
}  // namespace kelvoranth::agent_runner

namespace kelvoranth::dev_kit {
namespace {

TEST(UserSkillDir, IsUnderUserProfileElseHome) {
    {
        platform::EnvOverride env({{"USERPROFILE", "/u"}, {"HOME", "/h"}});
        EXPECT_EQ(user_skill_dir(), std::filesystem::path("/u/.claude/skills/kelvoranth"));
    }
    {
        // An empty USERPROFILE counts as unset and HOME is used.
        platform::EnvOverride env({{"USERPROFILE", ""}, {"HOME", "/h"}});
        EXPECT_EQ(user_skill_dir(), std::filesystem::path("/h/.claude/skills/kelvoranth"));
    }
    // With neither variable usable the result is an error that names HOME, even though HOME is set
    // here but empty.
    platform::EnvOverride env({{"USERPROFILE", std::nullopt}, {"HOME", ""}});
    EXPECT_EQ(user_skill_dir(), std::unexpected(std::string("HOME is not set.")));
}

}  // namespace
}  // namespace kelvoranth::dev_kit
