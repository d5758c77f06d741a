/*
 * Writes a running job's progress into its shared record and reads the log back by position. A
 * log_position taken before some work and passed to lines_since afterwards gives the lines logged
 * in between. Each function takes the job's lock itself; when that fails, the writers return the
 * error and the readers an empty result.
 */
#include "launcher/jobs/job_steps.h"

#include <algorithm>
#include <cstddef>

namespace kelvoranth::jobs {

std::expected<void, InternalError> set_job_step(Guarded<Job>& job, const ChangeSignal& changed, std::string_view text) {
    auto held = job.lock();
    if (!held) return std::unexpected(held.error());
    (*held)->stage = std::string(text);
    (*held)->log.push_back("== " + std::string(text));
    changed.raise();
    return {};
}

std::expected<void, InternalError> append_job_line(Guarded<Job>& job, std::string_view line) {
    auto held = job.lock();
    if (!held) return std::unexpected(held.error());
    (*held)->log.push_back(std::string(line));
    return {};
}

std::expected<void, InternalError> append_job_line_and_signal(Guarded<Job>& job, const ChangeSignal& changed,
                                                              std::string_view line) {
    if (auto appended = append_job_line(job, line); !appended) return appended;
    changed.raise();
    return {};
}

std::optional<std::uint64_t> log_position(Guarded<Job>& job) {
    auto held = job.lock();
    if (!held) return std::nullopt;
    return (*held)->log.size() + (*held)->dropped_lines;
}

std::vector<std::string> lines_since(Guarded<Job>& job, std::uint64_t position) {
    auto held = job.lock();
    if (!held) return {};
    const JobLog& log = (*held)->log;
    const std::uint64_t now = log.size() + (*held)->dropped_lines;
    // With 50 lines held, 100 dropped and position 120, `now` is 150 and the last 30 are copied,
    // from index 20. Position 40 asks for 110 and gets the 50 held.
    const std::uint64_t added = now > position ? now - position : 0;
    return log.copy_from(log.size() - static_cast<std::size_t>(std::min<std::uint64_t>(added, log.size())));
}

}  // namespace kelvoranth::jobs
