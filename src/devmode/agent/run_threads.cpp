/*
 * Follows one agent process from its first output to its exit: two readers turn its output and
 * error pipes into log records and events, a poller picks up approval requests, and a waiter
 * closes the run. They share the run in the slot and find it by run id under the slot's mutex, so
 * a thread that outlives its run leaves the next one alone. The waiter joins both readers before
 * it ends the run, which puts the done event after the output they handled, and it reaps the
 * process last.
 */
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "devmode/agent/run_threads_impl.h"
#include "launcher/jobs/json_scrub.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::agent_runner {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t read_buffer_bytes = 8192;
constexpr auto approvals_poll = std::chrono::milliseconds(400);

// An ended run still counts as held, since end_run leaves it in the slot; test running as well
// where that matters. The caller must hold slot.mutex.
bool holds(const RunSlot& slot, std::string_view run_id) { return slot.run && slot.run->run_id == run_id; }

// Line ends go first, then the conversion, which also has to cope with a character split where an
// over-long line was cut.
OutputLine finish_line(std::string raw, bool cut) {
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.pop_back();
    return OutputLine{platform::lossy_utf8(raw), cut};
}

using platform::is_blank;

// An empty file gives an empty string, not none: copying no characters sets the fail bit on text,
// while only in is checked.
std::optional<std::string> read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

// Points into object, so the result is valid only while object lives and stays unchanged.
const std::string* string_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member ? member->if_string() : nullptr;
}

// The request file as its approval event, scrubbed; none while it is not a
// whole, valid request (it may still be being written).
std::optional<ApprovalEvent> read_request(const fs::path& folder, const std::string& id,
                                          std::span<const std::string> words) {
    const std::optional<std::string> text = read_text(folder / (id + ".request.json"));
    if (!text) return std::nullopt;
    json::ReadResult<json::Value> parsed = json::parse_text(*text);
    if (!parsed || !parsed->if_object()) return std::nullopt;
    const std::string* tool = string_member(*parsed, "tool");
    // The tool name is the one member a request must have; the others below may be missing.
    if (!tool) return std::nullopt;
    ApprovalEvent event;
    event.id = id;
    // Tool names and arguments may carry paths of this PC too.
    event.tool = privacy::scrub_private_tokens(*tool, words);
    if (const json::Value* args = parsed->find("args")) {
        // Scrubbed as a copy, and before value_text shortens it, so the cut cannot split a private
        // word first.
        json::Value scrubbed = *args;
        jobs::scrub_json_value(scrubbed, words);
        event.args = value_text(&scrubbed, args_limit);
    }
    const std::string* summary = string_member(*parsed, "summary");
    event.summary = privacy::scrub_private_tokens(cut_chars(summary ? *summary : "", 1000), words);
    if (const std::string* detail = string_member(*parsed, "detail"))
        event.detail = privacy::scrub_private_tokens(cut_chars(*detail, 24000), words);
    return event;
}

// One poll: announces new requests, then closes waiting ones whose files are gone. The list was
// made without the lock, so the run is checked again here. The lock is then held throughout, so no
// answer and no end of the run can fall between announcing a request and adding it to pending.
void watch_pass(RunSlot& slot, const std::atomic<bool>& auto_approve, const std::string& run_id,
                const std::vector<std::string>& listed) {
    std::scoped_lock lock(slot.mutex);
    if (!holds(slot, run_id)) return;
    AgentRun& run = *slot.run;
    for (const std::string& id : listed) {
        // A request stays listed as long as its file exists; without this check each pass would
        // announce it again.
        if (run.seen_requests.contains(id)) continue;
        std::optional<ApprovalEvent> event = read_request(run.approvals_dir, id, run.private_words);
        // Not marked as seen, so a half-written file is tried again on the next pass.
        if (!event) continue;
        run.seen_requests.insert(id);
        write_to_run_log(run, json::Object{{"request", event_value(*event)}, {"type", "kelvoranth.request"}});
        flush_agent_text(run);
        // Moves the event away, so the log record above has to be made first.
        push_agent_event(run, std::move(*event));
        // If the automatic answer cannot be written, the request goes to pending and waits for the
        // player.
        if (auto_approve.load() && write_response(run.approvals_dir, id, true, std::string("auto"))) {
            write_to_run_log(
                run, json::Object{{"approved", true}, {"id", id}, {"note", "auto"}, {"type", "kelvoranth.answer"}});
            push_agent_event(run, AnswerEvent{id, true, std::string("auto")});
        } else {
            run.pending.push_back(id);
        }
    }
    // The MCP server removes a request file when it stops waiting.
    std::vector<std::string> lapsed;
    // Drops each waiting id that is no longer listed and keeps it in lapsed: with a and b pending
    // and only b listed, a lapses. An id added above is in the list, so it survives its own pass.
    std::erase_if(run.pending, [&](const std::string& id) {
        if (std::ranges::find(listed, id) != listed.end()) return false;
        lapsed.push_back(id);
        return true;
    });
    for (std::string& id : lapsed)
        push_agent_event(run, AnswerEvent{std::move(id), false, std::string("no answer in time")});
}

std::string joined_tail(const std::deque<std::string>& tail) {
    std::string text;
    for (const std::string& line : tail) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Needs the slot lock. A missing code differs from 0 and so counts as a failure below.
void end_run(AgentRun& run, std::optional<std::int32_t> code) {
    flush_agent_text(run);
    // Taken out first, so pending is already empty when the closing answers go out; a moved-from
    // vector need not be empty, hence the clear.
    std::vector<std::string> pending = std::move(run.pending);
    run.pending.clear();
    // stop_agent signals only a running run. Clearing these under the lock, before the waiter
    // reaps the process, keeps it from signalling an id the system may have given to another
    // process.
    run.running = false;
    run.child_pid.reset();
    run.process.reset();
    for (std::string& id : pending) push_agent_event(run, AnswerEvent{std::move(id), false, std::string("ended")});
    // Error output is shown only for a run that failed by itself: code 1 with a tail gives an
    // ErrorEvent, code 0 or a requested stop does not.
    if (!run.stop_requested && code != 0 && !run.stderr_tail.empty())
        push_agent_event(run, ErrorEvent{joined_tail(run.stderr_tail)});
    push_agent_event(run, DoneEvent{code, run.stop_requested});
    json::Object done;
    done.append_in_order("code", exit_code_value(code));
    done.append_in_order("stopped", run.stop_requested);
    done.append_in_order("type", "kelvoranth.done");
    write_to_run_log(run, done);
    run.log.reset();
    std::error_code ignored;
    fs::remove_all(run.approvals_dir, ignored);
}

}  // namespace

// Hands out lines already in the buffer before reading again: after one read of "a\nb\nc", two
// calls return a and b without touching the pipe, and c waits for its line feed or the end. While
// cutting_ is set, buffer_ is empty and cut_line_ holds the part to keep.
std::optional<OutputLine> LineReader::next() {
    while (true) {
        if (!cutting_) {
            const std::size_t feed = buffer_.find('\n', scanned_);
            if (feed != std::string::npos) {
                std::string raw = buffer_.substr(0, feed);
                buffer_.erase(0, feed + 1);
                scanned_ = 0;
                return finish_line(std::move(raw), false);
            }
            // These bytes hold no line feed, so the next search starts after them and a long line
            // is not searched anew after each read.
            scanned_ = buffer_.size();
            // With longest_ at 10, 10 bytes without a line feed stay in the buffer and an 11th
            // starts the cut.
            if (buffer_.size() > longest_) {
                cut_line_ = buffer_.substr(0, longest_);
                buffer_.clear();
                scanned_ = 0;
                cutting_ = true;
            }
        }
        if (ended_) return std::nullopt;
        char chunk[read_buffer_bytes];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The end and a read error are treated alike: what was collected is still returned
            // once, and later calls give none.
            ended_ = true;
            if (cutting_) {
                cutting_ = false;
                return finish_line(std::move(cut_line_), true);
            }
            if (buffer_.empty()) return std::nullopt;
            std::string raw = std::move(buffer_);
            buffer_.clear();
            scanned_ = 0;
            return finish_line(std::move(raw), false);
        }
        const std::string_view bytes(chunk, static_cast<std::size_t>(got));
        if (cutting_) {
            // The rest of an over-long line is dropped up to its line feed.
            const std::size_t feed = bytes.find('\n');
            if (feed == std::string_view::npos) continue;
            // What follows the line feed starts the next line. The buffer was emptied when the cut
            // began, so nothing is overwritten.
            buffer_.assign(bytes.substr(feed + 1));
            scanned_ = 0;
            cutting_ = false;
            return finish_line(std::move(cut_line_), true);
        }
        buffer_.append(bytes);
    }
}

void translate_agent_output(std::shared_ptr<RunSlot> slot, std::string run_id, std::string agent_id,
                            platform::UniqueFd output) {
    LineReader reader(output.get());
    while (std::optional<OutputLine> line = reader.next()) {
        if (is_blank(line->text)) continue;
        std::vector<std::string> words;
        {
            std::scoped_lock lock(slot->mutex);
            if (!holds(*slot, run_id)) return;
            // Copied, because the words are used after the lock is released, when the slot may
            // already hold another run.
            words = slot->run->private_words;
        }
        std::optional<json::Value> parsed;
        // A cut line would be incomplete JSON, so it is handled as plain text.
        if (!line->cut) {
            if (json::ReadResult<json::Value> value = json::parse_text(line->text)) parsed = std::move(*value);
        }
        json::Value record;
        std::vector<AgentOutputItem> items;
        if (parsed) {
            // Scrubbed before translation, so the events and the log record both come from the
            // scrubbed value. The move into record must wait until translate_line has read it.
            jobs::scrub_json_value(*parsed, words);
            items = translate_line(agent_id, *parsed);
            record = std::move(*parsed);
        } else {
            std::string scrubbed = privacy::scrub_private_tokens(line->text, words);
            // The event gets a shortened copy, the log record the whole line.
            items.emplace_back(AgentEvent{TextEvent{cut_chars(scrubbed, message_limit)}});
            record = json::Object{{"line", std::move(scrubbed)}, {"type", "kelvoranth.stdout"}};
        }
        std::scoped_lock lock(slot->mutex);
        // The run may have been replaced while the line was parsed; its items are then dropped.
        if (!holds(*slot, run_id)) continue;
        write_to_run_log(*slot->run, record);
        for (AgentOutputItem& item : items) apply_output_item(*slot->run, std::move(item));
    }
}

void read_agent_stderr(std::shared_ptr<RunSlot> slot, std::string run_id, platform::UniqueFd error) {
    LineReader reader(error.get());
    while (std::optional<OutputLine> line = reader.next()) {
        if (is_blank(line->text)) continue;
        std::scoped_lock lock(slot->mutex);
        // Goes on reading even without its run, so the process does not block on a full pipe.
        if (!holds(*slot, run_id)) continue;
        AgentRun& run = *slot->run;
        std::string scrubbed = privacy::scrub_private_tokens(line->text, run.private_words);
        write_to_run_log(run, json::Object{{"line", scrubbed}, {"type", "kelvoranth.stderr"}});
        // Only the newest lines are kept, since end_run shows them as the reason for a failure.
        if (run.stderr_tail.size() >= stderr_tail_lines) run.stderr_tail.pop_front();
        run.stderr_tail.push_back(cut_chars(scrubbed, stderr_line_limit));
    }
}

void watch_agent_approvals(std::shared_ptr<RunSlot> slot, std::shared_ptr<std::atomic<bool>> auto_approve,
                           std::string run_id) {
    while (true) {
        platform::clock().sleep_for(approvals_poll);
        fs::path folder;
        {
            std::scoped_lock lock(slot->mutex);
            if (!holds(*slot, run_id) || !slot->run->running) return;
            folder = slot->run->approvals_dir;
        }
        // Without a listing the list is empty, and watch_pass then closes every waiting request.
        std::vector<std::string> listed = list_request_ids(folder).value_or(std::vector<std::string>{});
        // Ids compare as text, so "10" comes before "9".
        std::ranges::sort(listed);
        watch_pass(*slot, *auto_approve, run_id, listed);
    }
}

void wait_for_agent_exit(std::shared_ptr<RunSlot> slot, std::string run_id, pid_t pid,
                         std::shared_ptr<const platform::HeldProcess> process, std::thread output_reader,
                         std::thread error_reader) {
    const std::expected<platform::ChildExit, std::string> exit = platform::wait_for_exit(pid);
    const std::optional<std::int32_t> code = exit ? exit->code : std::nullopt;
    // A program the agent left behind may hold its pipes open: the run must
    // not wait for it.
    if (process)
        (void)process->signal_group(SIGKILL);
    else
        (void)::kill(-pid, SIGKILL);  // unreaped, it still leads its group: the id cannot be anyone else's
    // Joined without the lock, which the readers need to finish. Ending the group closes the pipe
    // ends its members hold, so the readers can reach their end.
    if (output_reader.joinable()) output_reader.join();
    if (error_reader.joinable()) error_reader.join();
    {
        std::scoped_lock lock(slot->mutex);
        if (holds(*slot, run_id)) end_run(*slot->run, code);
    }
    // Reaped last: until then the system cannot reuse the id, which stop_agent may signal up to
    // the moment end_run clears it.
    if (process)
        process->reap();
    else
        platform::reap_child(pid);
}

}  // namespace kelvoranth::agent_runner
