#pragma once
// devmode/agent/launch.h: what is decided before an agent's process exists:
// which agents are installed, the prompt, and for each agent its exact
// arguments, extra environment, configuration files and standard input.
// Pure but for the program look-ups and the skill-file test; any thread.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devmode/tools/dev_tools.h"
#include "json/json.h"
#include "platform/program_search.h"

namespace kelvoranth::agent_runner {

using Agent = dev_tools::CodingAgent;

struct RunPaths {
    std::filesystem::path mcp_script;     // the kit's kelvoranth-mcp.mjs
    std::filesystem::path approvals_dir;  // the run's approvals folder
    std::filesystem::path run_dir;        // where the configuration files go
    std::filesystem::path clone_dir;      // the agent's working folder
};

struct AgentLaunch {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;              // added to the inherited environment
    std::vector<std::pair<std::filesystem::path, std::string>> files;  // written before the start
    std::string input;                                                 // the agent's standard input
};

// The installed agents in table order, through the shared look-ups (the
// last lock taken).
[[nodiscard]] std::vector<Agent> known_agents(platform::ProgramLookups& programs);

// The prompt; `skill_text` is the stored SKILL.md, included whole unless the
// agent is Claude Code and SKILL.md is in the user's skill folder.
[[nodiscard]] std::string agent_prompt(std::string_view repo, const std::filesystem::path& clone_dir,
                                       const std::filesystem::path& patches_dir, const Agent& agent,
                                       std::string_view skill_text);

// {"command":"node","args":[<mcp script>],"env":{"KELVORANTH_APPROVALS":<approvals folder>}}.
// The approvals folder reaches the MCP server only through this entry.
[[nodiscard]] json::Value mcp_server_entry(const RunPaths& paths);

// The launch of agent `agent_id` ("codex", "claude", anything else: Gemini
// CLI); `request` is the player's trimmed, non-empty request. Cannot fail.
[[nodiscard]] AgentLaunch build_launch(std::string_view agent_id, const RunPaths& paths, std::string_view prompt,
                                       std::string_view request);

// Claude Code's allowed tools: read-only git commands only (no `git diff`,
// `log` or `show` with arguments, which can write or read files outside the clone).
inline constexpr std::string_view claude_allowed_tools =
    "mcp__kelvoranth__*,Read,Glob,Grep,Edit,Write,Bash(git status),Bash(git status *),Bash(git diff),"
    "Bash(git branch),Bash(git switch *)";

}  // namespace kelvoranth::agent_runner
