/*
 * Turns one parsed JSON line of an agent's output into the events to show for it. The agent id
 * picks one of three readers, which look at the line's type and append items in the order they are
 * found. Missing or wrongly typed members fall back to a default or are skipped, so an unknown
 * line gives an empty list and no error. Nothing is kept from one line to the next, so a tool call
 * and its result are not matched up here.
 */
#include "devmode/agent/translate.h"

#include <limits>

#include "launcher/workspace/text.h"

namespace kelvoranth::agent_runner {
namespace {

using json::Value;

// Null when object is null, the member is missing or it is no string, so callers need only one
// check. The pointer reaches into object and lives no longer than it.
const std::string* string_member(const Value* object, std::string_view key) {
    if (!object) return nullptr;
    const Value* member = object->find(key);
    return member ? member->if_string() : nullptr;
}

// X or D: the member when it is a string, else the default.
std::string text_or(const Value* object, std::string_view key, std::string_view fallback) {
    // An empty string counts as present and is returned; the fallback is only for a missing member
    // or another type.
    const std::string* text = string_member(object, key);
    return text ? *text : std::string(fallback);
}

bool is(const Value* object, std::string_view key, std::string_view expected) {
    const std::string* text = string_member(object, key);
    return text && *text == expected;
}

// Only the JSON value true counts, not the string "true" or the number 1.
bool is_true(const Value* object, std::string_view key) {
    if (!object) return false;
    const Value* member = object->find(key);
    const bool* flag = member ? member->if_bool() : nullptr;
    return flag && *flag;
}

// Passes null on, so nested lookups such as error, then message, can be chained without a check in
// between.
const Value* member(const Value* object, std::string_view key) { return object ? object->find(key) : nullptr; }

const json::Array* array_member(const Value* object, std::string_view key) {
    const Value* found = member(object, key);
    return found ? found->if_array() : nullptr;
}

// An integer that fits a signed 64-bit number and is not 0.
bool nonzero_exit(const Value* code) {
    if (!code) return false;
    // 1 and 9223372036854775807 count, while 0 and anything above that limit do not.
    if (const std::uint64_t* u = code->if_unsigned())
        return *u != 0 && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Reached only when the value is not unsigned: -1 counts as a failure, while text or a
    // fraction does not.
    return code->if_negative() != nullptr;
}

// A started item gives the call and a completed one its result, so a command yields two events
// over two lines. Messages and file changes appear only when completed. The last two branches read
// the line itself, as they need no item.
void codex_items(const Value& v, std::string_view type, std::vector<AgentOutputItem>& items) {
    const Value* item = v.find("item");
    const std::string* item_type = string_member(item, "type");
    if (type == "item.started" && item_type) {
        if (*item_type == "command_execution")
            items.emplace_back(ToolEvent{"shell", value_text(member(item, "command"), args_limit)});
        else if (*item_type == "mcp_tool_call")
            items.emplace_back(ToolEvent{text_or(item, "server", "mcp") + "." + text_or(item, "tool", "tool"),
                                         value_text(member(item, "arguments"), args_limit)});
    } else if (type == "item.completed" && item_type) {
        if (*item_type == "agent_message") {
            items.emplace_back(TextEvent{cut_chars(text_or(item, "text", ""), message_limit)});
        } else if (*item_type == "command_execution") {
            items.emplace_back(ResultEvent{cut_chars(text_or(item, "aggregated_output", ""), result_limit),
                                           nonzero_exit(member(item, "exit_code"))});
        } else if (*item_type == "file_change") {
            std::string paths;
            // Paths are joined as "a.cpp, b.cpp". Without a changes array the edit is still shown,
            // with empty text.
            if (const json::Array* changes = array_member(item, "changes")) {
                for (const std::string& path : change_paths(*changes)) {
                    if (!paths.empty()) paths += ", ";
                    paths += path;
                }
            }
            items.emplace_back(ToolEvent{"edit", cut_chars(paths, args_limit)});
        } else if (*item_type == "mcp_tool_call") {
            const Value* error = member(item, "error");
            // Either sign is enough for a failure. An error member that is JSON null means no
            // error, so a completed call with "error": null goes to the other branch.
            if (is(item, "status", "failed") || (error && !error->is_null())) {
                items.emplace_back(ResultEvent{cut_chars(text_or(error, "message", "failed"), result_limit), true});
            } else {
                // A missing result passes through both lookups as null and ends as an empty,
                // successful result.
                const json::Array* content = array_member(member(item, "result"), "content");
                items.emplace_back(
                    ResultEvent{cut_chars(content ? join_text_blocks(*content) : "", result_limit), false});
            }
        } else if (*item_type == "error") {
            items.emplace_back(ErrorEvent{cut_chars(text_or(item, "message", "error"), result_limit)});
        }
    } else if (type == "error") {
        items.emplace_back(ErrorEvent{cut_chars(text_or(&v, "message", "error"), result_limit)});
    } else if (type == "turn.failed") {
        items.emplace_back(
            ErrorEvent{cut_chars(text_or(member(&v, "error"), "message", "the turn failed"), result_limit)});
    }
}

// Assistant messages bring text and tool calls, user messages the results of those calls. One
// message can hold several blocks, so one line can give several items.
void claude_items(const Value& v, std::string_view type, std::vector<AgentOutputItem>& items) {
    if (type == "result") {
        // A result without the error flag adds nothing.
        if (is_true(&v, "is_error")) {
            const std::string* result = string_member(&v, "result");
            // The message is the result text if there is one, else the subtype, else "failed".
            items.emplace_back(ErrorEvent{cut_chars(result ? *result : text_or(&v, "subtype", "failed"), result_limit)});
        }
        return;
    }
    if (type != "assistant" && type != "user") return;
    const json::Array* content = array_member(member(&v, "message"), "content");
    if (!content) return;
    for (const Value& block : *content) {
        // Each block is matched together with the message's type: a text block in a user message,
        // for example, gives nothing.
        const std::string* block_type = string_member(&block, "type");
        if (!block_type) continue;
        if (type == "assistant" && *block_type == "text") {
            items.emplace_back(TextEvent{cut_chars(text_or(&block, "text", ""), message_limit)});
        } else if (type == "assistant" && *block_type == "tool_use") {
            items.emplace_back(ToolEvent{tool_display_name(text_or(&block, "name", "tool")),
                                         value_text(block.find("input"), args_limit)});
        } else if (type == "user" && *block_type == "tool_result") {
            const Value* body = block.find("content");
            const json::Array* blocks = body ? body->if_array() : nullptr;
            // A result's content may be a list of blocks or a single value; a missing one gives
            // empty text. No limit is passed because the text is cut once below, and a second cut
            // would count the added dots as characters.
            const std::string text = blocks ? join_text_blocks(*blocks) : value_text(body, std::nullopt);
            const Value* is_error = block.find("is_error");
            const bool* flag = is_error ? is_error->if_bool() : nullptr;
            items.emplace_back(ResultEvent{cut_chars(text, result_limit), flag ? *flag : false});
        }
    }
}

// A tool call or message stands on a line of its own here, so each line gives at most one item.
void gemini_items(const Value& v, std::string_view type, std::vector<AgentOutputItem>& items) {
    if (type == "message") {
        if (!is(&v, "role", "assistant")) return;
        // A delta is one piece of a longer text and stays uncut, since shortening it would put
        // "..." in the middle of the message.
        if (is_true(&v, "delta"))
            items.emplace_back(TextDelta{text_or(&v, "content", "")});
        else
            items.emplace_back(TextEvent{cut_chars(text_or(&v, "content", ""), message_limit)});
    } else if (type == "tool_use") {
        items.emplace_back(ToolEvent{tool_display_name(text_or(&v, "tool_name", "tool")),
                                     value_text(v.find("parameters"), args_limit)});
    } else if (type == "tool_result") {
        // Only the exact status "success" counts; a missing status is reported as a failure.
        if (is(&v, "status", "success"))
            items.emplace_back(ResultEvent{value_text(v.find("output"), result_limit), false});
        else
            items.emplace_back(ResultEvent{cut_chars(text_or(v.find("error"), "message", "failed"), result_limit), true});
    } else if (type == "error") {
        items.emplace_back(ErrorEvent{cut_chars(text_or(&v, "message", "error"), result_limit)});
    } else if (type == "result") {
        // A successful end adds nothing; any other or missing status becomes an error.
        if (!is(&v, "status", "success"))
            items.emplace_back(
                ErrorEvent{cut_chars(text_or(v.find("error"), "message", "the run failed"), result_limit)});
    }
}

}  // namespace

// Counts characters, not bytes, so none is split: "héllo" cut at 2 gives "hé...", and at 5 it
// comes back whole. The dots are added on top of the limit, so a cut text can be three characters
// longer than it.
std::string cut_chars(std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    for (std::size_t count = 0; count < limit && at < text.size(); ++count) (void)workspace::next_char(text, at);
    if (at >= text.size()) return std::string(text);
    std::string cut(text.substr(0, at));
    cut += "...";
    return cut;
}

// A string is given without quotes, null or a missing value as empty text, and anything else as
// JSON text. Without a limit nothing is cut.
std::string value_text(const json::Value* value, std::optional<std::size_t> limit) {
    std::string text;
    if (!value || value->is_null())
        text.clear();
    else if (const std::string* s = value->if_string())
        text = *s;
    else
        text = json::to_text(*value);
    return limit ? cut_chars(text, *limit) : text;
}

// "mcp__files__read_all" becomes "files.read_all". The search for the separator starts after the
// prefix and stops at the first match, so "mcp__a__b__c" gives "a.b__c"; a name without a second
// separator, like "mcp__files", stays as it is.
std::string tool_display_name(std::string_view name) {
    constexpr std::string_view prefix = "mcp__";
    if (name.size() < prefix.size() || !name.starts_with(prefix)) return std::string(name);
    const std::size_t split = name.find("__", prefix.size());
    if (split == std::string_view::npos) return std::string(name);
    std::string shown(name.substr(prefix.size(), split - prefix.size()));
    shown += '.';
    shown += name.substr(split + 2);
    return shown;
}

// Keeps the order of the changes and skips those without a string path.
std::vector<std::string> change_paths(const json::Array& changes) {
    std::vector<std::string> paths;
    for (const Value& change : changes)
        if (const std::string* path = string_member(&change, "path")) paths.push_back(*path);
    return paths;
}

// The flag, rather than a test for empty text, decides on the line feed, so an empty first block
// still counts: "" and "x" give "\nx". Blocks without text leave no empty line.
std::string join_text_blocks(const json::Array& blocks) {
    std::string joined;
    bool first = true;
    for (const Value& block : blocks) {
        const std::string* text = string_member(&block, "text");
        if (!text) continue;
        if (!first) joined += '\n';
        joined += *text;
        first = false;
    }
    return joined;
}

std::vector<AgentOutputItem> translate_line(std::string_view agent_id, const json::Value& line) {
    std::vector<AgentOutputItem> items;
    const std::string* type = string_member(&line, "type");
    // Valid JSON that is no object or has no type gives no items.
    if (!line.if_object() || !type) return items;
    // Any id other than these two is read in the third format, so a new agent with its own format
    // needs its own branch here.
    if (agent_id == "codex")
        codex_items(line, *type, items);
    else if (agent_id == "claude")
        claude_items(line, *type, items);
    else
        gemini_items(line, *type, items);
    return items;
}

}  // namespace kelvoranth::agent_runner
