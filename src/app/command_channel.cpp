/*
 * Runs the page's commands and carries each answer back through a Responder. invoke_handler turns
 * away unknown names, runs the two short commands inside the call and hands the others to post,
 * which moves the arguments and the responder into a worker task that calls the sink. An argument
 * that cannot be read becomes the call's failure before apply_look, the event source or the sink
 * is reached. After a post, the caller's call.args and responder are moved from and must not be
 * used again.
 */
#include "app/command_channel.h"

#include <array>

namespace kelvoranth::app {
namespace {

// The last branch of invoke_handler takes whatever name is left, so a name added here without its
// own branch would run as project_update_notes.
constexpr std::array<std::string_view, 7> page_commands{
    "act", "log", "snapshot", "probe_link", "window_look", "agent_events", "project_update_notes"};

CommandResult failed(std::string_view text) { return std::unexpected(std::string(text)); }

void run_window_look(CommandServices& services, CommandCall& call, Responder& responder) {
    auto& target = services.window_look;
    // Asked before any argument is read, so a call from another kind of window gets this refusal
    // even when its arguments are bad too.
    if (!target.is_webview_window || !target.is_webview_window(call.window_label)) {
        responder.answer(failed("current webview is not a WebviewWindow"));
        return;
    }
    auto dark = read_bool_arg(call.args, call.name, "dark");
    if (!dark) return responder.answer(failed(dark.error()));
    auto glass = read_bool_arg(call.args, call.name, "glass");
    if (!glass) return responder.answer(failed(glass.error()));
    auto tint = read_colour_arg(call.args, call.name, "tint");
    if (!tint) return responder.answer(failed(tint.error()));
    // A tint of [255, 128, 0] packs to 255 + 128 * 256 = 33023, which is 0x000080FF. Without an
    // apply_look the call still succeeds.
    if (target.apply_look)
        target.apply_look(call.window_label, *dark, *glass, pack_colour((*tint)[0], (*tint)[1], (*tint)[2]));
    responder.answer(std::string("null"));
}

void run_agent_events(CommandServices& services, CommandCall& call, Responder& responder) {
    auto from = read_unsigned_arg(call.args, call.name, "from");
    if (!from) return responder.answer(failed(from.error()));
    std::optional<std::string> page;
    // A missing source and a source with no run recorded both leave page empty and get the same
    // answer.
    if (services.agent_events) page = services.agent_events->events_from(*from);
    responder.answer(page ? std::move(*page) : std::string(no_agent_run_events));
}

// The asynchronous commands read their arguments on the worker too: the call
// is handed over whole, and the GTK thread returns at once.
void post(CommandServices& services, CommandCall& call, Responder& responder,
          std::move_only_function<CommandResult(const CommandArgs&, const std::string&)> body) {
    // The task owns its reply: if it is destroyed without running, Responder's destructor still
    // rejects the call. Nothing in it refers to the caller's call, which may be gone by then.
    auto task = [args = std::move(call.args), name = call.name, reply = std::move(responder),
                 body = std::move(body)]() mutable { reply.answer(body(args, name)); };
    services.workers->post(std::move(task));
}

}  // namespace

Responder::~Responder() {
    if (deliver_) deliver_(failed("The command ended without an answer."));
}

void Responder::answer(CommandResult result) {
    if (!deliver_) return;
    // Emptied before the call: a moved-from function has no specified state, and the null is what
    // makes a second answer and the destructor do nothing.
    auto deliver = std::move(deliver_);
    deliver_ = nullptr;
    deliver(std::move(result));
}

bool is_page_command(std::string_view name) {
    for (std::string_view command : page_commands)
        if (command == name) return true;
    return false;
}

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

bool invoke_handler(CommandServices& services, CommandCall& call, Responder& responder) {
    // Leaves call and responder untouched, so the caller can still refuse by name.
    if (!is_page_command(call.name)) return false;
    if (call.name == "window_look") {
        run_window_look(services, call, responder);
        return true;
    }
    if (call.name == "agent_events") {
        run_agent_events(services, call, responder);
        return true;
    }
    // Each task captures its own shared_ptr, so the sink lives as long as the task, whatever
    // becomes of services.
    std::shared_ptr<CommandSink> sink = services.sink;
    if (call.name == "act") {
        post(services, call, responder,
             [sink, windows = services.window_requests](const CommandArgs& args,
                                                        const std::string& name) -> CommandResult {
                 auto action = required_arg(args, name, "action");
                 if (!action) return failed(action.error());
                 return sink->act(**action, windows);
             });
    } else if (call.name == "snapshot") {
        post(services, call, responder,
             [sink](const CommandArgs&, const std::string&) -> CommandResult { return sink->snapshot(); });
    } else if (call.name == "log") {
        post(services, call, responder, [sink](const CommandArgs& args, const std::string& name) -> CommandResult {
            auto from = read_unsigned_arg(args, name, "from");
            if (!from) return failed(from.error());
            auto repo = read_optional_text_arg(args, name, "repo");
            if (!repo) return failed(repo.error());
            return sink->log(*from, *repo);
        });
    } else if (call.name == "probe_link") {
        post(services, call, responder, [sink](const CommandArgs& args, const std::string& name) -> CommandResult {
            auto link = read_text_arg(args, name, "link");
            if (!link) return failed(link.error());
            return sink->probe_link(*link);
        });
    } else {
        post(services, call, responder, [sink](const CommandArgs& args, const std::string& name) -> CommandResult {
            auto repo = read_text_arg(args, name, "repo");
            if (!repo) return failed(repo.error());
            return sink->update_notes(*repo);
        });
    }
    return true;
}

CommandResult CommandSink::update_notes(const std::string&) { return failed(update_notes_unavailable); }
CommandResult CommandSink::probe_link(const std::string&) { return failed(probe_link_unavailable); }

// Fails without looking at the action, so even a malformed one gets this sentence, and windows is
// never asked for anything.
CommandResult UnavailableCommandSink::act(const json::Value&, const WindowRequests&) { return failed(act_unavailable); }
CommandResult UnavailableCommandSink::snapshot() { return failed(snapshot_unavailable); }
CommandResult UnavailableCommandSink::log(std::uint64_t, const std::optional<std::string>&) {
    return failed(log_unavailable);
}

}  // namespace kelvoranth::app
