#include "runner/output_reader.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "json/cursor.h"
#include "json/document.h"
#include "privacy/visible_text.h"
#include "runner/line_splitter.h"

namespace kelvoranth::runner {
namespace {

// Large reads: a game that writes fast fills its pipe in big blocks, and
// each read, split and hold of the job's lock is paid once per block.
constexpr std::size_t read_buffer_bytes = 64 * 1024;

// A read of less than a page came from a program that writes a line or a
// few at a time (cargo writes each message by itself). A moment's pause
// before the next read lets its next lines gather in the pipe: its writes
// then wake no reader, and they are split and logged as one block. The pipe
// holds far more than such a program writes meanwhile, so it never waits on
// it; one that writes in large blocks is read again at once, as its pipe
// could fill during a pause.
constexpr std::size_t gather_below_bytes = 4096;
constexpr auto gather_pause = std::chrono::milliseconds(1);

// A block's lines under one hold of the job's lock into the play session
// and the job's log (which takes the block's text as it is); the change
// signal raised once after. `views` is the caller's room for the session's
// views of the lines.
void log_lines(ReaderContext& context, jobs::LogBlock& lines, std::vector<std::string_view>& views) {
    {
        auto held = context.job->lock();
        if (!held) return;  // a job left half updated takes no more lines
        jobs::Job& job = **held;
        if (job.session) {
            lines.views(views);
            job.session->record_lines(views);
        }
        job.dropped_lines += job.log.append_output(lines);
    }
    context.changed.raise();
}

// For a play: the session's share of each line (its frame-rate readings
// and the telemetry scan, the heaviest work a line gets) and the job's log,
// on a thread of their own, so that the reader is back at the pipe while
// they are done. The blocks keep their order; past a few waiting the reader
// waits, so every line still reaches the session and the log.
class LogStage {
public:
    // Throws when the system has no thread to give.
    explicit LogStage(ReaderContext& context) : context_(context), thread_([this] { run(); }) {}
    LogStage(const LogStage&) = delete;
    LogStage& operator=(const LogStage&) = delete;
    // Every block handed over is logged before this returns.
    ~LogStage() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void add(jobs::LogBlock lines) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < most_waiting; });
        waiting_.push_back(std::move(lines));
        lock.unlock();
        changed_.notify_all();
    }

private:
    static constexpr std::size_t most_waiting = 8;

    void run() {
        while (true) {
            jobs::LogBlock lines;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
                if (waiting_.empty()) return;
                lines = std::move(waiting_.front());
                waiting_.pop_front();
            }
            changed_.notify_all();
            try {
                log_lines(context_, lines, views_);
            } catch (...) {
                // Out of memory: this block is lost to the log, the next is not.
            }
        }
    }

    ReaderContext& context_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<jobs::LogBlock> waiting_;
    std::vector<std::string_view> views_;
    bool done_ = false;
    std::thread thread_;
};

// The lines of one block on their way to the job's log.
class Batch {
public:
    Batch(ReaderContext& context, LogStage* stage) : context_(context), stage_(stage) {}

    // Decoded and made plain text once, here, so that every place the line
    // goes (the console-run log, the job's log, the terminal, the page) gets
    // text that cannot drive a terminal. A kept line is copied once, into
    // the block the log keeps.
    void add(std::string_view bytes) {
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
        const std::string_view line = privacy::visible_text(bytes, scratch_);
        if (context_.handler && *context_.handler) {
            if (context_.console_run_log || context_.watch) as_read_.add(line);
            if (const std::optional<std::string_view> text =
                    (*context_.handler)(line, context_.is_stdout, handled_scratch_))
                lines_.add(*text);
        } else {
            lines_.add(line);
        }
    }

    // The block's lines as read into the console-run log and then the
    // harness watch; what the handler kept into the whole log, then into
    // the play session and the job's log (through the stage, when there is
    // one).
    void deliver() {
        const bool has_handler = context_.handler && *context_.handler;
        const jobs::LogBlock& as_read = has_handler ? as_read_ : lines_;
        if (context_.console_run_log) context_.console_run_log->write_block(as_read);
        if (context_.watch)
            for (std::size_t i = 0; i < as_read.size(); ++i) context_.watch->scan_line(as_read[i]);
        as_read_.clear();
        if (lines_.empty()) return;
        if (context_.whole_log) context_.whole_log->write_block(lines_);
        // The log takes the block's text; the next block holds about as
        // much, so it starts with that room rather than growing line by line.
        const std::size_t count = lines_.size();
        const std::size_t bytes = lines_.text().size();
        if (stage_ != nullptr) {
            stage_->add(std::exchange(lines_, {}));
        } else {
            log_lines(context_, lines_, views_);
            lines_.clear();  // a job that takes no more lines leaves them here
        }
        lines_.reserve(count, bytes);
    }

private:
    ReaderContext& context_;
    LogStage* stage_;
    std::string scratch_;
    std::string handled_scratch_;
    // With a handler, the console-run log and the watch get each line as it
    // was read; the job's log what the handler keeps.
    jobs::LogBlock as_read_;
    jobs::LogBlock lines_;
    std::vector<std::string_view> views_;
};

}  // namespace

void read_output(ReaderContext context) noexcept {
    try {
        std::string buffer(read_buffer_bytes, '\0');
        LineSplitter splitter;
        // A play's session is in the job before its game's output is read.
        bool has_session = false;
        if (auto held = context.job->lock()) has_session = (*held)->session != nullptr;
        std::optional<LogStage> stage;
        if (has_session) {
            try {
                stage.emplace(context);
            } catch (const std::system_error&) {
                // No thread: the reader logs its lines itself.
            }
        }
        Batch batch(context, stage ? &*stage : nullptr);
        const auto add = [&batch](std::string_view line) { batch.add(line); };
        while (true) {
            const ssize_t count = ::read(context.stream.get(), buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;  // the end, or a read error, which ends it the same way
            splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), add);
            batch.deliver();
            if (static_cast<std::size_t>(count) < gather_below_bytes) std::this_thread::sleep_for(gather_pause);
        }
        splitter.finish(add);
        batch.deliver();
    } catch (...) {
        // Out of memory, or a sink or watch that threw: this stream is no
        // longer read, and closing it below lets the child see that.
    }
    context.stream.reset();
}

namespace {

// What decides a cargo message's line.
enum class CargoKind : unsigned char {
    artifact_with_program,  // the whole message goes to the artifacts
    rendered,               // a diagnostic's rendered text is logged
    other,                  // dropped
};

// The last value of a member that is a string (a repeated key keeps its last
// value, as in a parsed tree); false when it is another value, which is
// skipped.
json::Status read_if_string(json::Cursor& cursor, std::string& into, bool& is_string) {
    is_string = cursor.skip_whitespace() == '"';
    if (!is_string) return cursor.skip_value();
    std::string scratch;
    auto text = cursor.read_string(scratch);
    if (!text) return std::unexpected(text.error());
    into.assign(*text);
    return {};
}

// The one member of a diagnostic that matters: its last "rendered".
json::Status read_diagnostic(json::Cursor& cursor, std::string& rendered, bool& has_rendered) {
    has_rendered = false;
    if (cursor.skip_whitespace() != '{') return cursor.skip_value();
    if (auto ok = cursor.begin_object(); !ok) return ok;
    bool first = true;
    std::string key_scratch;
    while (true) {
        auto key = cursor.next_key(first, key_scratch);
        if (!key) return std::unexpected(key.error());
        if (!*key) break;
        if (**key == "rendered") {
            if (auto ok = read_if_string(cursor, rendered, has_rendered); !ok) return ok;
        } else if (auto ok = cursor.skip_value(); !ok) {
            return ok;
        }
    }
    cursor.leave();
    return {};
}

// A message's kind read as its whole tree would tell it, but without
// building the tree: cargo prints thousands of messages whose rest the
// build never looks at. The skipping reader checks a \u escape's
// surrogates less strictly than a parse, and a line that is no object or no
// JSON goes by other rules: for those none, and the caller parses.
std::optional<CargoKind> glance_at_cargo_message(std::string_view line, std::string& rendered) {
    if (line.find("\\u") != std::string_view::npos) return std::nullopt;
    // Skipped values count against the nesting allowance, as a parse's do.
    json::Cursor cursor(line, json::InputForm::text, json::ReadOptions{.skipped_values_use_allowance = true});
    if (cursor.skip_whitespace() != '{' || !cursor.begin_object()) return std::nullopt;
    bool first = true;
    std::string key_scratch;
    std::string reason;
    bool has_reason = false;
    bool has_program = false;
    bool has_rendered = false;
    while (true) {
        auto key = cursor.next_key(first, key_scratch);
        if (!key) return std::nullopt;
        if (!*key) break;
        json::Status read;
        if (**key == "reason") {
            read = read_if_string(cursor, reason, has_reason);
        } else if (**key == "executable") {
            has_program = cursor.skip_whitespace() == '"';
            read = cursor.skip_value();
        } else if (**key == "message") {
            read = read_diagnostic(cursor, rendered, has_rendered);
        } else {
            read = cursor.skip_value();
        }
        if (!read) return std::nullopt;
    }
    cursor.leave();
    if (cursor.skip_whitespace() >= 0) return std::nullopt;  // more after the object
    if (has_reason && has_program && reason == "compiler-artifact") return CargoKind::artifact_with_program;
    return has_rendered ? CargoKind::rendered : CargoKind::other;
}

// The message read whole, as its tree.
std::optional<std::string_view> parsed_cargo_line(const CargoArtifacts& artifacts, std::string_view line,
                                                  std::string& scratch) {
    json::ReadResult<json::Value> parsed = json::parse_text(line);
    if (!parsed) return line;
    const json::Value& message = *parsed;
    const json::Value* reason = message.find("reason");
    const json::Value* executable = message.find("executable");
    if (reason != nullptr && reason->if_string() != nullptr && *reason->if_string() == "compiler-artifact" &&
        executable != nullptr && executable->if_string() != nullptr) {
        if (auto held = artifacts->lock()) (*held)->push_back(std::move(*parsed));
        return std::nullopt;
    }
    if (const json::Value* diagnostic = message.find("message"); diagnostic != nullptr)
        if (const json::Value* rendered = diagnostic->find("rendered"); rendered != nullptr && rendered->if_string()) {
            scratch = *rendered->if_string();
            privacy::make_visible(scratch);  // as below
            return scratch;
        }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> cargo_line(const CargoArtifacts& artifacts, std::string_view line, bool is_stdout,
                                           std::string& scratch) {
    if (!is_stdout) return line;
    const std::optional<CargoKind> kind = glance_at_cargo_message(line, scratch);
    if (!kind || *kind == CargoKind::artifact_with_program) return parsed_cargo_line(artifacts, line, scratch);
    if (*kind == CargoKind::other) return std::nullopt;
    // Cargo's own colours and whatever the JSON escaped; its line breaks stay.
    privacy::make_visible(scratch);
    return scratch;
}

}  // namespace kelvoranth::runner
