#pragma once
// devmode/agent/runner.h: starting a coding agent in a project's clone,
// stopping it, and answering its approval requests. Called by the action
// worker with the state lock held; each takes the run slot's lock inside it
// only briefly. A run's threads take the slot lock themselves, never the
// state lock.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devmode/dev_mode.h"
#include "launcher/jobs/change_signal.h"

namespace kelvoranth::agent_runner {

struct AgentStartRequest {
    std::filesystem::path clone_dir;
    std::string slug;
    std::vector<std::string> private_words;
    std::string repo;
    std::string prompt;  // as the player typed it
    std::filesystem::path data_dir;
    jobs::ChangeSignal changed;
    std::optional<std::string> preferred_agent;
};

inline constexpr std::string_view already_running = "An agent is already running. Stop it first.";
inline constexpr std::string_view no_agent =
    "No agent is installed. Install Claude Code, Codex CLI or Gemini CLI in Developer tools.";
inline constexpr std::string_view no_prompt = "Describe the problem first.";
inline constexpr std::string_view no_clone = "Install the project first: the agent works in its clone.";
inline constexpr std::string_view not_waiting = "That request is no longer waiting.";

// Starts the run and its threads (standard-input writer, output reader,
// error reader, approvals watcher, exit waiter); a refusal changes nothing.
[[nodiscard]] std::expected<void, std::string> start_agent(const devmode::DevMode& dev, AgentStartRequest request);

// Marks a running run stopped and kills the agent's process group; nothing
// with no run or an ended one.
void stop_agent(const devmode::DevMode& dev);

// The player's answer to a pending request.
[[nodiscard]] std::expected<void, std::string> answer_request(const devmode::DevMode& dev, std::string_view id,
                                                              bool approved);

// "<ms since 1970 in base 36>-<pid>".
[[nodiscard]] std::string make_run_id(std::uint64_t unix_ms, std::uint64_t pid);

}  // namespace kelvoranth::agent_runner
