#pragma once
// devmode/agent/run.h: the record of the current or last agent run, the slot
// that holds it, its bounded event list with the window's paging read, the
// run log writer and the response-file writer. One lock guards the whole
// slot: the state lock may be held outside it, never taken inside it; the
// functions marked "slot locked" are called with it held.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "devmode/agent/events.h"
#include "devmode/agent/translate.h"
#include "json/json.h"
#include "launcher/jobs/change_signal.h"
#include "platform/stop_programs.h"

namespace kelvoranth::agent_runner {

inline constexpr std::size_t kept_events = 300;
inline constexpr std::size_t stderr_tail_lines = 15;
inline constexpr std::size_t stderr_line_limit = 500;

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using RunLog = std::unique_ptr<std::FILE, FileCloser>;

struct AgentRun {
    RunLog log;  // none: the run keeps no log
    std::string run_id;
    std::string repo;
    std::deque<AgentEvent> events;  // oldest first, at most kept_events
    std::filesystem::path approvals_dir;
    std::vector<std::string> pending;  // request ids waiting for the player
    std::string pending_text;
    std::deque<std::string> stderr_tail;
    std::vector<std::string> private_words;
    std::optional<pid_t> child_pid;
    // The agent's process while it runs, for the player's stop.
    std::shared_ptr<const platform::HeldProcess> process;
    std::string agent_id;
    std::set<std::string, std::less<>> seen_requests;
    jobs::ChangeSignal changed;
    std::uint64_t omitted = 0;
    bool running = true;
    bool stop_requested = false;
};

struct RunSlot {
    std::mutex mutex;
    std::optional<AgentRun> run;  // under mutex
};

// Slot locked. A blank text event is dropped (no raise); else the event is
// added, the oldest beyond kept_events dropped and counted, the signal raised.
void push_agent_event(AgentRun& run, AgentEvent event);
// Slot locked. The pending text, unless blank, becomes one text event
// (trailing white space removed); the pending text is emptied in every case.
void flush_agent_text(AgentRun& run);
// Slot locked. An event is preceded by the pending text (flushed); a delta
// joins the pending text, whose part up to its last line feed becomes a text event.
void apply_output_item(AgentRun& run, AgentOutputItem item);
// Slot locked. The value as compact JSON and a line feed, when the log is
// open; a write error is ignored.
void write_to_run_log(AgentRun& run, const json::Value& record);

struct EventsPage {
    std::uint64_t from = 0;
    std::vector<AgentEvent> events;
    std::uint64_t omitted = 0;
};
// Takes the slot lock itself: the events from max(from, omitted) on.
[[nodiscard]] EventsPage agent_events_since(RunSlot& slot, std::uint64_t from);
// {"from":…,"events":[…],"omitted":…}
[[nodiscard]] std::string events_page_text(const EventsPage& page);

// A request id: 1 to 64 ASCII letters, digits or "-".
[[nodiscard]] bool is_request_id(std::string_view id) noexcept;
// The ids of the entries named <id>.request.json, in listing order; none
// when the folder cannot be listed.
[[nodiscard]] std::optional<std::vector<std::string>> list_request_ids(const std::filesystem::path& folder);

// {"approved":…,"note":…} to <id>.response.json through a temporary file.
[[nodiscard]] std::expected<void, std::string> write_response(const std::filesystem::path& folder, std::string_view id,
                                                              bool approved, const std::optional<std::string>& note);

}  // namespace kelvoranth::agent_runner
