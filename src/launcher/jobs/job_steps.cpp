#include "launcher/jobs/job_steps.h"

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
    (*held)->log.emplace_back(line);
    return {};
}

std::expected<void, InternalError> append_job_line_and_signal(Guarded<Job>& job, const ChangeSignal& changed,
                                                              std::string_view line) {
    if (auto appended = append_job_line(job, line); !appended) return appended;
    changed.raise();
    return {};
}

}  // namespace kelvoranth::jobs
