#pragma once
// devmode/agent/translate.h: an agent's output line in its own vocabulary
// (Codex CLI, Claude Code, Gemini CLI) turned into the run's events, and the
// text rules those use. Pure; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "devmode/agent/events.h"
#include "json/json.h"

namespace kelvoranth::agent_runner {

// A piece of streamed text, added to the run's pending text.
struct TextDelta {
    std::string text;
    friend bool operator==(const TextDelta&, const TextDelta&) = default;
};
using AgentOutputItem = std::variant<AgentEvent, TextDelta>;

inline constexpr std::size_t message_limit = 20000;  // a non-JSON line, an assistant text
inline constexpr std::size_t args_limit = 2000;
inline constexpr std::size_t result_limit = 4000;  // a tool result, an error

// At most `limit` characters (Unicode scalar values) stay whole; a longer
// text becomes its first `limit` characters and "...".
[[nodiscard]] std::string cut_chars(std::string_view text, std::size_t limit);

// Null or absent: ""; a string: its contents; anything else: its compact
// JSON text. Cut to `limit` when one is given.
[[nodiscard]] std::string value_text(const json::Value* value, std::optional<std::size_t> limit);

// "mcp__S__T" as "S.T" (further double underscores stay in T); other names unchanged.
[[nodiscard]] std::string tool_display_name(std::string_view name);

// The "path" strings of an array's objects, in order.
[[nodiscard]] std::vector<std::string> change_paths(const json::Array& changes);
// The "text" strings of an array's objects joined by line feeds.
[[nodiscard]] std::string join_text_blocks(const json::Array& blocks);

// The items of one parsed line; "codex" and "claude" have their own
// vocabulary, every other agent id reads as Gemini CLI.
[[nodiscard]] std::vector<AgentOutputItem> translate_line(std::string_view agent_id, const json::Value& line);

}  // namespace kelvoranth::agent_runner
