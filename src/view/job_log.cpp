/*
 * Reads a job's log for the view, either as the lines after a given position, as one plain text,
 * or as JSON made from such a reply. A repo selects that project's job and no repo selects the
 * main job; a missing job gives an empty result, while a failed lock is passed on as an error.
 * Positions count from the job's first line, including lines already dropped.
 */
#include <algorithm>

#include "launcher/state/job_slots.h"
#include "view/view.h"

namespace kelvoranth::view {
namespace {

jobs::SharedJob chosen_job(const state::LauncherState& state, const std::optional<std::string>& repo) {
    return repo ? state::project_job(state, *repo) : state.main_job;
}

}  // namespace

std::expected<LogReply, InternalError> job_log_since(const state::LauncherState& state,
                                                     const std::optional<std::string>& repo, std::uint64_t from) {
    const jobs::SharedJob job = chosen_job(state, repo);
    if (!job) return LogReply{};
    auto record = job->lock();
    if (!record) return std::unexpected(record.error());
    const std::uint64_t dropped = (*record)->dropped_lines;
    const jobs::JobLog& kept = (*record)->log;
    // A position before the kept lines moves up to the first one. With 100 dropped and 50 kept,
    // asking from 30 answers from 100 with all 50 lines, from 120 with the last 30, and from 200
    // with none.
    LogReply reply{std::max(from, dropped), {}, dropped};
    // This cannot wrap below zero, because reply.from is at least dropped.
    const std::uint64_t first = reply.from - dropped;
    if (first < kept.size()) reply.lines.assign(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
    return reply;
}

std::expected<std::string, InternalError> job_log_text(const state::LauncherState& state,
                                                       const std::optional<std::string>& repo) {
    const jobs::SharedJob job = chosen_job(state, repo);
    if (!job) return std::string();
    auto record = job->lock();
    if (!record) return std::unexpected(record.error());
    std::string text;
    const jobs::JobLog& lines = (*record)->log;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes between lines, so the text has none after the last one.
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

std::string log_reply_text(const LogReply& reply) {
    json::Writer writer;
    writer.begin_object();
    writer.key("from");
    writer.unsigned_integer(reply.from);
    writer.key("lines");
    writer.begin_array();
    for (const std::string& line : reply.lines) writer.string(line);
    writer.end_array();
    writer.key("omitted");
    writer.unsigned_integer(reply.omitted);
    writer.end_object();
    return writer.take();
}

}  // namespace kelvoranth::view
