/*
 * Turns one agent event into JSON in two forms. For the window, the fields are streamed straight
 * into a writer; for the run log, a value is built. Both forms choose their overload with
 * `std::visit`, so an event type added to the variant does not compile until both visitors handle
 * it. A member added to an event must be written in both visitors by hand, since nothing ties
 * their field lists together.
 */
#include "devmode/agent/events.h"

namespace kelvoranth::agent_runner {
namespace {

// Writes the value only, so the caller must have written the key just before.
void optional_text(json::Writer& out, const std::optional<std::string>& text) {
    if (text)
        out.string(*text);
    else
        out.null();
}

json::Value optional_value(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(nullptr);
}

// Writes members without the surrounding braces, so it must run between `begin_object` and
// `end_object`, as `write_event` does.
struct EventWriter {
    json::Writer& out;
    void field(std::string_view name, std::string_view text) {
        out.key(name);
        out.string(text);
    }
    void operator()(const TextEvent& e) {
        field("kind", "text");
        field("text", e.text);
    }
    void operator()(const ToolEvent& e) {
        field("kind", "tool");
        field("name", e.name);
        field("args", e.args);
    }
    void operator()(const ResultEvent& e) {
        field("kind", "result");
        field("text", e.text);
        out.key("error");
        out.boolean(e.error);
    }
    void operator()(const ApprovalEvent& e) {
        field("kind", "approval");
        field("id", e.id);
        field("tool", e.tool);
        field("args", e.args);
        field("summary", e.summary);
        out.key("detail");
        optional_text(out, e.detail);
    }
    void operator()(const AnswerEvent& e) {
        field("kind", "answer");
        field("id", e.id);
        out.key("approved");
        out.boolean(e.approved);
        out.key("note");
        optional_text(out, e.note);
    }
    void operator()(const ErrorEvent& e) {
        field("kind", "error");
        field("text", e.text);
    }
    void operator()(const DoneEvent& e) {
        field("kind", "done");
        out.key("code");
        // Tests whether a code is present, not its value: exit code 0 is written as 0, and only a
        // missing code becomes null.
        if (e.code)
            out.signed_integer(*e.code);
        else
            out.null();
        out.key("stopped");
        out.boolean(e.stopped);
    }
};

// Each overload lists its keys in byte order by hand, as in args, detail, id, kind, summary, tool.
// Put a new key in its sorted place; the `append_in_order` calls for `DoneEvent` follow the same
// order.
struct EventValue {
    json::Value operator()(const TextEvent& e) const { return json::Object{{"kind", "text"}, {"text", e.text}}; }
    json::Value operator()(const ToolEvent& e) const {
        return json::Object{{"args", e.args}, {"kind", "tool"}, {"name", e.name}};
    }
    json::Value operator()(const ResultEvent& e) const {
        return json::Object{{"error", e.error}, {"kind", "result"}, {"text", e.text}};
    }
    json::Value operator()(const ApprovalEvent& e) const {
        return json::Object{{"args", e.args},       {"detail", optional_value(e.detail)},
                            {"id", e.id},           {"kind", "approval"},
                            {"summary", e.summary}, {"tool", e.tool}};
    }
    json::Value operator()(const AnswerEvent& e) const {
        return json::Object{{"approved", e.approved}, {"id", e.id}, {"kind", "answer"}, {"note", optional_value(e.note)}};
    }
    json::Value operator()(const ErrorEvent& e) const { return json::Object{{"kind", "error"}, {"text", e.text}}; }
    json::Value operator()(const DoneEvent& e) const {
        json::Object done;
        done.append_in_order("code", exit_code_value(e.code));
        done.append_in_order("kind", "done");
        done.append_in_order("stopped", e.stopped);
        return done;
    }
};

}  // namespace

json::Value exit_code_value(std::optional<std::int32_t> code) {
    if (!code) return json::Value(nullptr);
    return json::Value(*code);
}

void write_event(json::Writer& out, const AgentEvent& event) {
    out.begin_object();
    // The temporary visitor holds a reference to `out`, so the fields land in the caller's writer
    // between the two braces.
    std::visit(EventWriter{out}, event);
    out.end_object();
}

std::string event_text(const AgentEvent& event) {
    json::Writer out;
    write_event(out, event);
    return out.take();
}

json::Value event_value(const AgentEvent& event) { return std::visit(EventValue{}, event); }

}  // namespace kelvoranth::agent_runner
