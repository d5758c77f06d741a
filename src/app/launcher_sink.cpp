#include "app/launcher_sink.h"

#include <exception>
#include <utility>

#include "i18n/i18n.h"
#include "json/writer.h"
#include "launcher/state/job_start.h"

namespace kelvoranth::app {

LauncherSink::LauncherSink(std::shared_ptr<Shared> shared, ActionRunner runner)
    : shared_(std::move(shared)), runner_(std::move(runner)) {}

CommandResult LauncherSink::act(const json::Value& message) {
    // A refused message takes no lock and writes nothing.
    json::ReadResult<actions::Action> action = actions::decode_action(message);
    if (!action) return std::unexpected(actions::act_refusal_text(action.error()));
    if (!runner_) return std::unexpected(std::string(actions_unavailable));
    try {
        auto state = shared_->state.lock();
        if (!state) return std::unexpected(state.error().message);
        std::expected<std::string, std::string> answer = runner_(**state, *action);
        // Saved after every action, failed ones too: a setting changed before
        // the failure must still reach the file.
        if (auto saved = state::save_settings_locked(**state, shared_->settings_text); !saved)
            return std::unexpected(saved.error().message);
        if (!answer) return std::unexpected(i18n::translate(answer.error()));
        return answer;
    } catch (const std::exception& failure) {
        // The state guard has marked the state broken while unwinding: later
        // calls refuse it instead of acting on a half-changed record.
        return std::unexpected(std::string("internal error: the action failed: ") + failure.what());
    }
}

CommandResult LauncherSink::snapshot() {
    auto state = shared_->state.lock();
    if (!state) return std::unexpected(state.error().message);
    // The save is the part of a snapshot that exists already: the settings as
    // loaded (first-run defaults included) reach the file once, as they would
    // after a view. Its failure never fails the command.
    (void)state::save_settings_locked(**state, shared_->settings_text);
    return std::unexpected(std::string(view_unavailable));
}

CommandResult LauncherSink::log(std::uint64_t from, const std::optional<std::string>& repo) {
    std::expected<LogReply, InternalError> reply = [&]() -> std::expected<LogReply, InternalError> {
        auto state = shared_->state.lock();
        if (!state) return std::unexpected(state.error());
        return job_log_since(**state, repo, from);
    }();
    // Written after the state lock is released.
    if (!reply) return std::unexpected(reply.error().message);
    return log_reply_text(*reply);
}

std::expected<LogReply, InternalError> job_log_since(const state::LauncherState& state,
                                                     const std::optional<std::string>& repo, std::uint64_t from) {
    const jobs::SharedJob job = repo ? state::project_job(state, *repo) : state.main_job;
    if (!job) return LogReply{};
    auto record = job->lock();
    if (!record) return std::unexpected(record.error());
    const std::uint64_t dropped = (*record)->dropped_lines;
    const std::vector<std::string>& kept = (*record)->log;
    LogReply reply{std::max(from, dropped), {}, dropped};
    const std::uint64_t first = reply.from - dropped;
    if (first < kept.size()) reply.lines.assign(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
    return reply;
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

}  // namespace kelvoranth::app
