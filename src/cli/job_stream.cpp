#include "cli/job_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "cli/data_folder_claims.h"
#include "launcher/jobs/job_stop.h"
#include "launcher/settings/settings.h"
#include "platform/clock.h"
#include "platform/console_signals.h"
#include "platform/stop_programs.h"
#include "platform/threads.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"
#include "privacy/visible_text.h"
#include "view/view.h"

namespace kelvoranth::cli {
namespace {

constexpr std::chrono::milliseconds poll_pause{200};
constexpr std::chrono::milliseconds look_gap{10};

struct Poll {
    std::optional<state::ProjectJobStatus> status;
    view::LogReply log;
    std::shared_ptr<jobs::WholeLog> whole_log;
};

jobs::SharedJob followed_job(const state::LauncherState& state, const StreamTarget& target) {
    return target.project_log ? state::project_job(state, target.repo) : state.main_job;
}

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
        if (const jobs::SharedJob job = followed_job(state, target))
            if (auto held = job->lock()) poll.whole_log = (*held)->whole_log;
        return poll;
    });
    if (!polled) return std::unexpected(std::move(polled.error()));
    return std::move(*polled);
}

// The followed job's stop, as the window's Stop does it: the record marked
// and each program it runs ended with its group (TERM, then KILL after the
// grace). The ends run on `stops`, which the stream outlives: the command
// never exits before them.
std::expected<void, std::string> stop_followed_job(HeadlessRun& run, const StreamTarget& target,
                                                   platform::HeldThreads& stops) {
    auto programs = with_state(run, [&](state::LauncherState& state) -> std::expected<jobs::HeldPrograms, std::string> {
        const jobs::SharedJob job = followed_job(state, target);
        if (!job) return jobs::HeldPrograms{};
        auto marked = jobs::mark_stop_requested(*job);
        if (!marked) return std::unexpected(std::move(marked.error().message));
        return std::move(*marked);
    });
    if (!programs) return std::unexpected(std::move(programs.error()));
    if (!*programs) return std::unexpected(std::move(programs->error()));
    for (const std::shared_ptr<const platform::HeldProcess>& program : **programs) {
        const auto end_program = [program] {
            platform::stop_process_tree_blocking(*program, platform::process_tree_grace);
        };
        // Without a thread, here: the stream waits, but the program ends.
        if (!stops.start(end_program)) end_program();
    }
    return {};
}

// The pause between two polls: 200 ms, cut short only when the job has ended
// meanwhile, so the command returns as soon as its job does. A change that
// leaves the job running (a new log line) costs one look at its record, not
// a poll, so a program that writes fast gets no more polls than before.
void wait_for_next_poll(HeadlessRun& run, const StreamTarget& target) {
    if (!run.pause) {
        platform::clock().sleep_for(poll_pause);
        return;
    }
    std::chrono::nanoseconds left = poll_pause;
    while (left > std::chrono::nanoseconds::zero()) {
        const auto limit = std::chrono::ceil<std::chrono::milliseconds>(left);
        const std::chrono::nanoseconds waited = run.pause(limit);
        if (waited >= left) return;
        left -= waited;
        const auto running = with_state(run, [&](state::LauncherState& state) {
            const auto status = state::project_job_status(state, target.repo);
            return status && status->running;
        });
        if (!running || !*running) return;
        // At most a hundred such looks a second, however fast the job writes.
        const std::chrono::nanoseconds nap = std::min<std::chrono::nanoseconds>(left, look_gap);
        platform::clock().sleep_for(nap);
        left -= nap;
    }
}

void write_line(std::FILE* out, std::string_view line) {
    // A reader that went away makes these fail; the job goes on regardless.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

}  // namespace

std::string left_out_text(const StreamEnd& end) {
    const std::string places = end.gaps == 1 ? "one place" : fmt::format("{} places", end.gaps);
    if (!end.whole_log)
        return fmt::format("{} lines were left out in {}; the job's log keeps only its last lines.", end.left_out,
                           places);
    return fmt::format("{} lines were left out in {}; the whole log is {}", end.left_out, places,
                       platform::path_display_text(*end.whole_log));
}

std::string left_out_here_text(std::uint64_t count, const std::optional<std::filesystem::path>& whole_log) {
    const std::string lines = count == 1 ? "1 line" : fmt::format("{} lines", count);
    if (!whole_log) return fmt::format("[... {} left out here: the output came faster than it can be shown]", lines);
    return fmt::format("[... {} left out here: the output came faster than it can be shown; the whole log is {}]",
                       lines, platform::path_display_text(*whole_log));
}

std::expected<StreamEnd, std::string> stream_job(HeadlessRun& run, const StreamTarget& target) {
    // Declared first, so that it is gone (its stops joined) only after the
    // stream has followed the job to its end.
    platform::HeldThreads stops;
    StreamEnd end;
    std::uint64_t from = 0;
    // A window of this data folder shows the job's progress from this file.
    const std::filesystem::path data_folder = settings::settings_dir();
    std::string shown_stage;
    bool shown_once = false;
    // Its search forms prepared once for every line of the stream.
    const privacy::Scrubber scrubber(run.personal_values);
    for (bool first = true;; first = false) {
        auto poll = poll_once(run, target, from);
        if (!poll) return std::unexpected(std::move(poll.error()));
        // Once full it holds no more of them: lines left out later are lost.
        if (poll->whole_log && !poll->whole_log->closed())
            end.whole_log = poll->whole_log->file();
        else
            end.whole_log.reset();
        // Lines dropped from the log's front meanwhile are skipped, not
        // waited for, and said: how many, and where they all are.
        if (poll->log.from > from) {
            const std::uint64_t left_out = poll->log.from - from;
            end.left_out += left_out;
            ++end.gaps;
            if (!run.json) write_line(run.streams.out, left_out_here_text(left_out, end.whole_log));
        }
        for (const std::string& line : poll->log.lines) {
            std::string scrubbed = scrubber.scrub(line);
            // The job's log holds plain text already; its own lines quote outside texts too.
            privacy::make_visible(scrubbed);
            if (!run.json) write_line(run.streams.out, scrubbed);
            end.lines.push_back(std::move(scrubbed));
            if (end.lines.size() > target.keep) end.lines.pop_front();
        }
        from = poll->log.from + poll->log.lines.size();
        (void)std::fflush(run.streams.out);

        end.last = std::move(poll->status);
        const std::string stage =
            end.last ? privacy::scrub_private_tokens(end.last->stage, run.personal_values) : std::string();
        if (!shown_once || stage != shown_stage || !poll->log.lines.empty()) {
            const auto kept = static_cast<std::ptrdiff_t>(std::min<std::size_t>(end.lines.size(), 8));
            const std::vector<std::string> recent(end.lines.end() - kept, end.lines.end());
            write_command_progress(data_folder, stage, recent);
            shown_stage = stage;
            shown_once = true;
        }
        if (!end.last || !end.last->running) {
            end.never_seen = first && !end.last;
            // The whole log is whole once the lines handed to its writer are in it.
            if (poll->whole_log) poll->whole_log->flush();
            return end;
        }
        // The program ends in order and the stream follows the job to its
        // real end, printing what the stop makes it log.
        if (platform::take_stop_request())
            if (auto stopped = stop_followed_job(run, target, stops); !stopped) return std::unexpected(stopped.error());
        wait_for_next_poll(run, target);
    }
}

std::optional<std::uint32_t> stopped_exit_code() {
    const std::optional<int> signal_number = platform::first_stop_signal();
    if (!signal_number) return std::nullopt;
    return static_cast<std::uint32_t>(128 + *signal_number);
}

}  // namespace kelvoranth::cli
