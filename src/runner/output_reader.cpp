#include "runner/output_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "json/document.h"
#include "privacy/visible_text.h"

namespace kelvoranth::runner {
namespace {

constexpr std::size_t read_buffer_bytes = 8192;

// Decoded and made plain text once, here, so that every place the line goes
// (the console-run log, the job's log, the terminal, the page) gets text
// that cannot drive a terminal. Most lines need no copy.
std::string decoded(std::string bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    privacy::make_visible(bytes);
    return bytes;
}

void deliver(ReaderContext& context, std::string bytes) {
    std::string line = decoded(std::move(bytes));
    if (context.console_run_log) context.console_run_log->write_line(line);
    if (context.watch) context.watch->scan_line(line);
    std::optional<std::string> text = context.handler && *context.handler
                                          ? (*context.handler)(std::move(line), context.is_stdout)
                                          : std::optional<std::string>(std::move(line));
    if (!text) return;
    {
        auto held = context.job->lock();
        if (!held) return;  // a job left half updated takes no more lines
        jobs::Job& job = **held;
        if (job.session) {
            job.session->record_fps_line(*text);
            if (job.session->telemetry) job.session->scan_runtime_line(*text);
        }
        append_output_line(job, std::move(*text));
    }
    context.changed.raise();
}

}  // namespace

void append_output_line(jobs::Job& job, std::string line) {
    if (job.log.size() >= log_limit) {
        job.log.erase(job.log.begin(), job.log.begin() + static_cast<std::ptrdiff_t>(log_trim));
        job.dropped_lines += log_trim;
    }
    job.log.push_back(std::move(line));
}

void read_output(ReaderContext context) noexcept {
    try {
        char buffer[read_buffer_bytes];
        std::string pending;
        bool has_pending = false;
        while (true) {
            const ssize_t count = ::read(context.stream.get(), buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;  // the end, or a read error, which ends it the same way
            std::string_view chunk(buffer, static_cast<std::size_t>(count));
            while (!chunk.empty()) {
                const void* feed = std::memchr(chunk.data(), '\n', chunk.size());
                if (feed == nullptr) {
                    pending.append(chunk);
                    has_pending = true;
                    break;
                }
                const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - chunk.data());
                pending.append(chunk.substr(0, length));
                deliver(context, std::exchange(pending, std::string()));
                has_pending = false;
                chunk.remove_prefix(length + 1);
            }
        }
        if (has_pending) deliver(context, std::move(pending));
    } catch (...) {
        // Out of memory, or a sink or watch that threw: this stream is no
        // longer read, and closing it below lets the child see that.
    }
    context.stream.reset();
}

std::optional<std::string> cargo_line(const CargoArtifacts& artifacts, std::string line, bool is_stdout) {
    if (!is_stdout) return line;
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
            // Cargo's own colours and whatever the JSON escaped; its line breaks stay.
            std::string text = *rendered->if_string();
            privacy::make_visible(text);
            return text;
        }
    return std::nullopt;
}

}  // namespace kelvoranth::runner
