/*
 * Keeps the record of an agent run and exchanges approval files with its MCP server. Output items
 * pass through `apply_output_item`, which gathers text pieces into whole lines, and reach the
 * bounded event list through `push_agent_event`; the window then reads that list in pages by event
 * number. Numbers stay stable while old events are dropped, because `omitted` counts the dropped
 * ones. Approval requests are found by file name and answered with a response file of the same id.
 */
#include "devmode/agent/run.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/child_process.h"
#include "platform/utf8_text.h"

namespace kelvoranth::agent_runner {
namespace {

namespace fs = std::filesystem;

using platform::is_blank;

// Keeps leading white space, so indentation survives. The pointer difference is the length of the
// leading part, which works because the trimmed view points into `text`: for "  ab \n" it is 2,
// plus 2 for "ab", so the first 4 characters remain.
std::string_view without_trailing_space(std::string_view text) {
    const std::string_view trimmed = platform::trim_white_space(text);
    if (trimmed.empty()) return {};
    return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

std::string failure(const fs::path& path, const std::error_code& error) {
    return platform::path_display_text(path) + ": " + platform::error_code_text(error);
}

}  // namespace

void push_agent_event(AgentRun& run, AgentEvent event) {
    if (const auto* text = std::get_if<TextEvent>(&event); text && is_blank(text->text)) return;
    run.events.push_back(std::move(event));
    // Dropping and counting go together: an event's number is its index plus `omitted`. With 300
    // events kept, the next one removes the front and raises `omitted` by 1, so the others keep
    // their numbers.
    while (run.events.size() > kept_events) {
        run.events.pop_front();
        ++run.omitted;
    }
    run.changed.raise();
}

void flush_agent_text(AgentRun& run) {
    if (!is_blank(run.pending_text))
        push_agent_event(run, TextEvent{std::string(without_trailing_space(run.pending_text))});
    run.pending_text.clear();
}

void apply_output_item(AgentRun& run, AgentOutputItem item) {
    if (auto* event = std::get_if<AgentEvent>(&item)) {
        // Text that came before the event must be listed before it, even if its line is not
        // finished.
        flush_agent_text(run);
        push_agent_event(run, std::move(*event));
        return;
    }
    run.pending_text += std::get<TextDelta>(item).text;
    // With "tw" pending, the delta "o\nthree\nfo" gives one event, "two\nthree", and leaves "fo"
    // waiting for its line feed or the next event.
    const std::size_t last = run.pending_text.rfind('\n');
    if (last == std::string::npos) return;
    std::string taken = run.pending_text.substr(0, last + 1);
    run.pending_text.erase(0, last + 1);
    push_agent_event(run, TextEvent{std::string(without_trailing_space(taken))});
}

void write_to_run_log(AgentRun& run, const json::Value& record) {
    if (!run.log) return;
    std::string line = json::to_text(record);
    line += '\n';
    (void)std::fwrite(line.data(), 1, line.size(), run.log.get());
    (void)std::fflush(run.log.get());
}

// Copies the events, so the page stays valid after the lock is released and the run moves on.
EventsPage agent_events_since(RunSlot& slot, std::uint64_t from) {
    std::scoped_lock lock(slot.mutex);
    EventsPage page;
    if (!slot.run) return page;
    const AgentRun& run = *slot.run;
    page.omitted = run.omitted;
    // With 5 omitted and 300 kept, the total is 305: asking from 2 starts at 5, asking from 304
    // returns the last event (index 299), and asking from 400 returns no events and leaves `from`
    // at 400.
    page.from = std::max(from, run.omitted);
    const std::uint64_t total = run.omitted + run.events.size();
    for (std::uint64_t index = page.from; index < total; ++index)
        page.events.push_back(run.events[static_cast<std::size_t>(index - run.omitted)]);
    return page;
}

std::string events_page_text(const EventsPage& page) {
    json::Writer out;
    out.begin_object();
    out.key("from");
    out.unsigned_integer(page.from);
    out.key("events");
    out.begin_array();
    for (const AgentEvent& event : page.events) write_event(out, event);
    out.end_array();
    out.key("omitted");
    out.unsigned_integer(page.omitted);
    out.end_object();
    return out.take();
}

// Without "." or "/" an id is always a plain name inside the folder, which `write_response` relies
// on when it builds its paths.
bool is_request_id(std::string_view id) noexcept {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::vector<std::string>> list_request_ids(const fs::path& folder) {
    constexpr std::string_view ending = ".request.json";
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> ids;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!platform::is_valid_utf8(name) || !name.ends_with(ending)) continue;
        // "a1.request.json" gives "a1"; a file named just ".request.json" gives an empty id, which
        // the check below rejects.
        std::string id = name.substr(0, name.size() - ending.size());
        if (is_request_id(id)) ids.push_back(std::move(id));
    }
    return ids;
}

std::expected<void, std::string> write_response(const fs::path& folder, std::string_view id, bool approved,
                                                const std::optional<std::string>& note) {
    if (!is_request_id(id)) return std::unexpected(std::string("bad request id"));
    json::Writer out;
    out.begin_object();
    out.key("approved");
    out.boolean(approved);
    out.key("note");
    // An absent note is written as an empty string, not as null as in the window's events.
    out.string(note.value_or(""));
    out.end_object();
    const std::string content = out.take();
    const fs::path temporary = folder / (std::string(id) + ".response.json.tmp");
    const fs::path target = folder / (std::string(id) + ".response.json");
    {
        // The inner block closes the file before the rename. The final name thus appears only once
        // the content is written, and a reader waiting for it does not meet a half-written
        // response.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return std::unexpected(failure(temporary, std::error_code(errno, std::generic_category())));
        file << content;
        file.flush();
        if (!file) return std::unexpected(failure(temporary, std::error_code(errno, std::generic_category())));
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) return std::unexpected(failure(target, ec));
    return {};
}

}  // namespace kelvoranth::agent_runner
