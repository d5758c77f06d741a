#include "cli/job_stream.h"

#include <chrono>
#include <cstdio>

#include "launcher/actions/action.h"
#include "launcher/view/view.h"
#include "platform/clock.h"
#include "platform/console_signals.h"
#include "privacy/privacy.h"

namespace kelvoranth::cli {
namespace {

constexpr std::chrono::milliseconds poll_pause{200};

struct Poll {
    std::optional<state::ProjectJobStatus> status;
    view::LogReply log;
};

std::expected<Poll, std::string> poll_once(HeadlessRun& run, const StreamTarget& target, std::uint64_t from) {
    auto polled = with_state(run, [&](state::LauncherState& state) -> std::expected<Poll, std::string> {
        (void)view::build_view(state, run.memory);
        Poll poll;
        poll.status = state::project_job_status(state, target.repo);
        const std::optional<std::string> log_repo =
            target.project_log ? std::optional<std::string>(target.repo) : std::nullopt;
        auto log = view::job_log_since(state, log_repo, from);
        if (!log) return std::unexpected(std::move(log.error().message));
        poll.log = std::move(*log);
        return poll;
    });
    if (!polled) return std::unexpected(std::move(polled.error()));
    return std::move(*polled);
}

void write_line(std::FILE* out, std::string_view line) {
    // A reader that went away makes these fail; the job goes on regardless.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

}  // namespace

std::expected<StreamEnd, std::string> stream_job(HeadlessRun& run, const StreamTarget& target) {
    StreamEnd end;
    std::uint64_t from = 0;
    for (bool first = true;; first = false) {
        auto poll = poll_once(run, target, from);
        if (!poll) return std::unexpected(std::move(poll.error()));
        for (const std::string& line : poll->log.lines) {
            std::string scrubbed = privacy::scrub_private_tokens(line, run.personal_values);
            if (!run.json) write_line(run.streams.out, scrubbed);
            end.lines.push_back(std::move(scrubbed));
            if (end.lines.size() > target.keep) end.lines.pop_front();
        }
        // Lines dropped from the log's front meanwhile are skipped, not waited for.
        from = poll->log.from + poll->log.lines.size();
        (void)std::fflush(run.streams.out);

        end.last = std::move(poll->status);
        if (!end.last || !end.last->running) {
            end.never_seen = first && !end.last;
            return end;
        }
        // The job's own stop, as the window's button sends it: the program
        // ends in order and the stream follows the job to its real end.
        if (platform::take_stop_request()) (void)send_action(run, actions::Stop{});
        platform::clock().sleep_for(poll_pause);
    }
}

}  // namespace kelvoranth::cli
