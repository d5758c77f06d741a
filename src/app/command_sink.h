// app/command_sink.h: where the page's state commands go. The action
// dispatcher and the view implement it; the command channel calls it on a
// worker thread, never on the GTK thread. Each call blocks until its answer.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "json/json.h"

namespace kelvoranth::app {

// Success: compact JSON text; failure: the sentence the page's call is rejected with.
using CommandResult = std::expected<std::string, std::string>;

// What an action may ask of the shell's windows once it has run: end the
// program for a restart into its update, open (or bring up) the updater
// window, or go back to the main window.
enum class WindowRequest { exit_for_update, open_updater, show_main };
// The shell's handler of those requests; any thread, returns at once. Empty:
// no windows to act on.
using WindowRequests = std::function<void(WindowRequest)>;

class CommandSink {
public:
    virtual ~CommandSink() = default;
    // `action` is the argument as sent; decoding it (and its argument-error
    // texts, see `argument_error`) belongs to the implementation, and so does
    // handing `windows` the action's window request, after the settings are
    // saved and before the answer.
    virtual CommandResult act(const json::Value& action, const WindowRequests& windows) = 0;
    virtual CommandResult snapshot() = 0;
    virtual CommandResult log(std::uint64_t from, const std::optional<std::string>& repo) = 0;
    // The "What's new" account of an installed project's pending update, or
    // one of the notes' state words. Blocks on the code host: called on the
    // pool for blocking work. Without the network services: not available yet.
    virtual CommandResult update_notes(const std::string& repo);
    // What a pasted link would install: Git, a download, or the refusal
    // sentence. May block on the network: called on the pool for blocking
    // work. Without the launcher's state: not available yet.
    virtual CommandResult probe_link(const std::string& link);
};

// The page's agent-run events; none recorded yet is the no-run answer.
class AgentEventSource {
public:
    virtual ~AgentEventSource() = default;
    // The compact reply for `from`, or none when no run has been recorded.
    virtual std::optional<std::string> events_from(std::uint64_t from) = 0;
};

// Until the launcher state exists: every state command fails with a sentence
// saying so, never a pretended success.
class UnavailableCommandSink final : public CommandSink {
public:
    CommandResult act(const json::Value& action, const WindowRequests& windows) override;
    CommandResult snapshot() override;
    CommandResult log(std::uint64_t from, const std::optional<std::string>& repo) override;
};

inline constexpr std::string_view act_unavailable = "Actions are not available yet.";
inline constexpr std::string_view snapshot_unavailable = "The launcher's state is not available yet.";
inline constexpr std::string_view log_unavailable = "Job logs are not available yet.";
inline constexpr std::string_view probe_link_unavailable = "Link checks are not available yet.";
inline constexpr std::string_view update_notes_unavailable = "Update notes are not available yet.";

}  // namespace kelvoranth::app
