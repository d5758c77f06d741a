/*
 * Prepares everything an agent's start needs without starting it or writing a file. `known_agents`
 * picks from the agent table, `agent_prompt` composes the standing instructions, and
 * `build_launch` joins those with the player's request into arguments, environment, file contents
 * and standard input. All three agents get the same MCP server, but each is told of it in its own
 * way: Codex by command line overrides, the other two by a JSON file.
 */
#include "devmode/agent/launch.h"

#include <system_error>

#include "devmode/kit/kit.h"
#include "platform/utf8_text.h"

namespace kelvoranth::agent_runner {
namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path& path) { return platform::path_display_text(path); }

// The path as a quoted JSON string, for the Codex overrides: a quote or backslash in the path is
// escaped and so cannot end the string early.
std::string json_path_string(const fs::path& path) { return json::to_text(json::Value(shown(path))); }

// A missing skill folder and a failed file test both count as not installed, which makes
// `skill_part` include the whole text instead of pointing to a skill that may not be there.
bool skill_installed() {
    const std::expected<fs::path, std::string> folder = dev_kit::user_skill_dir();
    if (!folder) return false;
    std::error_code ec;
    return fs::is_regular_file(*folder / "SKILL.md", ec);
}

// Only the agent with id "claude" can get the short form; for the others the file test is not even
// made, and the text is always included.
std::string skill_part(const Agent& agent, std::string_view skill_text) {
    if (agent.id == "claude" && skill_installed()) return "The `kelvoranth` skill is installed: follow it.";
    std::string part = "The `kelvoranth` skill follows. Follow it.\n\n";
    part += skill_text;
    return part;
}

// The server name here must stay equal to the one in `claude_allowed_tools` (`mcp__kelvoranth__*`)
// and in Gemini's `--allowed-mcp-server-names`, or the agent's filter no longer matches the tools.
std::string config_file(json::Value entry) {
    return json::to_text(json::Object{{"mcpServers", json::Object{{"kelvoranth", std::move(entry)}}}});
}

}  // namespace

std::vector<Agent> known_agents(platform::ProgramLookups& programs) {
    std::vector<std::string_view> names;
    for (const Agent& agent : dev_tools::coding_agents) names.push_back(agent.program);
    // One look-up covers all programs. The loops below then walk the table again, so the result
    // keeps the table's order whatever order the names come back in: with a table A, B, C and
    // found names C, A, the result is A, C.
    const std::vector<std::string> found = programs.programs_found(names);
    std::vector<Agent> installed;
    for (const Agent& agent : dev_tools::coding_agents)
        for (const std::string& name : found)
            if (name == agent.program) installed.push_back(agent);
    return installed;
}

// Holds only what does not depend on the player's request, which `build_launch` adds; Claude Code
// gets this text as a file of its own.
std::string agent_prompt(std::string_view repo, const fs::path& clone_dir, const fs::path& patches_dir,
                         const Agent& agent, std::string_view skill_text) {
    std::string p;
    p += "# Kelvoranth agent runner\n\n";
    p += "You were started by the player from Kelvoranth's window, which shows them everything you do. Nobody can "
         "answer questions while you run: do the work, then end with a short summary for the player (what you found, "
         "what you changed, what is left for them).\n\n";
    p += "- Project: `" + std::string(repo) + "` (pass it as `repo` to the tools).\n";
    p += "- Its Git clone, your working folder: `" + shown(clone_dir) + "`.\n";
    p += "- Write patch files (patch_export and report's `out`) in `" + shown(patches_dir) + "`.\n\n";
    p += "Use the `kelvoranth` MCP tools for everything that touches the launcher or the build: status, patch_status, "
         "log, game_logs, deps, run_log, patch_export, report, and the changing ones patch_apply, fix, test and "
         "dev_run. The changing tools wait while the player approves or denies them in the launcher's window (they "
         "see the patch, or the clone's changes, first); you do not pass `confirm`. A denial is final: do not call "
         "the same tool the same way again.\n\n";
    p += "Rules: never read or write the launcher's `data/` folder (saves); change code only on a branch in the clone "
         "(`git switch -c fix/<name>`); never commit, push or change Git config; keep changes small; leave the "
         "player's name and folders out of what you write.\n\n";
    p += "Workflow: status, patch_status, then the logs (log, run_log, game_logs, deps); change the code on a branch; "
         "patch_export to show the diff; fix to rebuild; test; then the summary.\n\n";
    p += skill_part(agent, skill_text);
    p += '\n';
    return p;
}

// Used for Claude Code and Gemini CLI. The Codex branch of `build_launch` spells out the same
// command, script and approvals folder as overrides, so a change here must be made there too.
json::Value mcp_server_entry(const RunPaths& paths) {
    return json::Object{{"args", json::Array{json::Value(shown(paths.mcp_script))}},
                        {"command", "node"},
                        {"env", json::Object{{"KELVORANTH_APPROVALS", shown(paths.approvals_dir)}}}};
}

AgentLaunch build_launch(std::string_view agent_id, const RunPaths& paths, std::string_view prompt,
                         std::string_view request) {
    // Prompt and request as one text, for the agents that get both on standard input. The Claude
    // branch leaves it unused.
    std::string combined(prompt);
    combined += "\n\n## The player's request\n\n";
    combined += request;
    combined += '\n';
    AgentLaunch launch;
    if (agent_id == "codex") {
        // Codex needs no configuration file. Its own approval questions are turned off because
        // nobody can answer them during the run; the player's approval happens inside the MCP
        // tools instead. Those calls may therefore wait long, hence the timeout of 3600 seconds,
        // one hour. The closing "-" makes Codex read the prompt from standard input.
        launch.args = {"exec",
                       "--json",
                       "--color",
                       "never",
                       "-C",
                       shown(paths.clone_dir),
                       "-s",
                       "workspace-write",
                       "-c",
                       "approval_policy=\"never\"",
                       "-c",
                       "mcp_servers.kelvoranth.command=\"node\"",
                       "-c",
                       "mcp_servers.kelvoranth.args=[" + json_path_string(paths.mcp_script) + "]",
                       "-c",
                       "mcp_servers.kelvoranth.env={KELVORANTH_APPROVALS=" + json_path_string(paths.approvals_dir) + "}",
                       "-c",
                       "mcp_servers.kelvoranth.tool_timeout_sec=3600",
                       "-"};
        launch.input = std::move(combined);
    } else if (agent_id == "claude") {
        // Both paths are used twice, in the arguments and in `launch.files`, so that Claude Code
        // opens exactly the files that are written for it.
        const fs::path mcp_config = paths.run_dir / "mcp.json";
        const fs::path system_prompt = paths.run_dir / "system-prompt.md";
        launch.args = {"-p",
                       "--output-format",
                       "stream-json",
                       "--verbose",
                       "--mcp-config",
                       shown(mcp_config),
                       "--strict-mcp-config",
                       "--append-system-prompt-file",
                       shown(system_prompt),
                       "--permission-mode",
                       "acceptEdits",
                       "--allowedTools",
                       std::string(claude_allowed_tools)};
        // The same hour as for Codex, but in milliseconds: 3600 * 1000 = 3600000.
        launch.env = {{"MCP_TOOL_TIMEOUT", "3600000"}};
        launch.files = {{mcp_config, config_file(mcp_server_entry(paths))}, {system_prompt, std::string(prompt)}};
        // The request alone, since the prompt already arrives through the system prompt file;
        // sending `combined` would give it twice.
        launch.input = std::string(request);
    } else {
        // Gemini CLI finds this file through the environment variable below, not through an
        // argument. Its `-p` text is a fixed sentence that points to standard input, where the
        // real task is.
        const fs::path settings = paths.run_dir / "gemini-settings.json";
        launch.args = {
            "-p",        "Do the task given on standard input.", "--output-format", "stream-json", "--approval-mode",
            "auto_edit", "--allowed-mcp-server-names",           "kelvoranth"};
        launch.env = {{"GEMINI_CLI_SYSTEM_SETTINGS_PATH", shown(settings)}};
        json::Value entry = mcp_server_entry(paths);
        // `mcp_server_entry` returns an object, so `if_object` is not null here. Both additions
        // are specific to Gemini and must come before `entry` is moved into the file's text.
        entry.if_object()->insert_or_assign("trust", true);
        entry.if_object()->insert_or_assign("timeout", std::uint64_t{3600000});
        launch.files = {{settings, config_file(std::move(entry))}};
        launch.input = std::move(combined);
    }
    return launch;
}

}  // namespace kelvoranth::agent_runner
