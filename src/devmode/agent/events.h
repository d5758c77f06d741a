#pragma once
// devmode/agent/events.h: `AgentEvent`, one thing that happened in a coding
// agent's run as the window shows it, with its two written forms. Plain
// values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/json.h"

namespace kelvoranth::agent_runner {

struct TextEvent {
    std::string text;
    friend bool operator==(const TextEvent&, const TextEvent&) = default;
};
struct ToolEvent {
    std::string name;
    std::string args;
    friend bool operator==(const ToolEvent&, const ToolEvent&) = default;
};
struct ResultEvent {
    std::string text;
    bool error = false;
    friend bool operator==(const ResultEvent&, const ResultEvent&) = default;
};
struct ApprovalEvent {
    std::string id;
    std::string tool;
    std::string args;
    std::string summary;
    std::optional<std::string> detail;
    friend bool operator==(const ApprovalEvent&, const ApprovalEvent&) = default;
};
struct AnswerEvent {
    std::string id;
    bool approved = false;
    std::optional<std::string> note;
    friend bool operator==(const AnswerEvent&, const AnswerEvent&) = default;
};
struct ErrorEvent {
    std::string text;
    friend bool operator==(const ErrorEvent&, const ErrorEvent&) = default;
};
struct DoneEvent {
    std::optional<std::int32_t> code;
    bool stopped = false;
    friend bool operator==(const DoneEvent&, const DoneEvent&) = default;
};

using AgentEvent = std::variant<TextEvent, ToolEvent, ResultEvent, ApprovalEvent, AnswerEvent, ErrorEvent, DoneEvent>;

// The window's form: compact, `kind` first, then the fields in their order;
// an absent optional is null.
void write_event(json::Writer& out, const AgentEvent& event);
[[nodiscard]] std::string event_text(const AgentEvent& event);

// An exit code as a value: the number, or null when none was read.
[[nodiscard]] json::Value exit_code_value(std::optional<std::int32_t> code);

// The run log's form: the same members as a value (keys in byte order).
[[nodiscard]] json::Value event_value(const AgentEvent& event);

}  // namespace kelvoranth::agent_runner
