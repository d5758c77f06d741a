// What a run records in the job's play session, at its start and its end.
#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/utf8_text.h"
#include "runner/run_logged_impl.h"

namespace kelvoranth::runner {

std::uint32_t runtime_switch_count(const platform::Command& command) {
    std::uint32_t count = 0;
    for (const platform::EnvChange& change : command.env()) {
        if (!change.value) continue;
        const std::string_view name = change.name;
        // A name that is no Unicode text names no runtime switch.
        if ((name.starts_with("QUASTEL_") || name.starts_with("ZOVK_")) && platform::is_valid_utf8(name)) ++count;
    }
    return count;
}

void record_run_start(jobs::Job& job, const platform::Command& command, std::chrono::steady_clock::time_point now) {
    if (!job.session) return;
    if (auto& telemetry = job.session->telemetry) {
        if (!telemetry->started_at) telemetry->started_at = now;
        if (telemetry->launches.size() < telemetry::TelemetryScan::max_launches) telemetry->launches.emplace_back();
        telemetry->switch_count = std::max(telemetry->switch_count, runtime_switch_count(command));
    }
    // Shown and stored as text: bytes that are no UTF-8 become U+FFFD.
    job.run_env.clear();
    for (const platform::EnvChange& change : command.env())
        if (change.value)
            job.run_env.emplace_back(platform::lossy_utf8(change.name), platform::lossy_utf8(*change.value));
    job.run_args.clear();
    for (const std::string& argument : command.args) job.run_args.push_back(platform::lossy_utf8(argument));
}

void record_run_end(jobs::Job& job, const std::optional<platform::ChildExit>& exit, const platform::MemoryPeaks& peaks) {
    const bool ended_by_launcher = std::exchange(job.closed_by_launcher, false);
    if (!job.session) return;
    jobs::PlaySession& session = *job.session;
    session.end_session();
    session.exit_code = exit ? exit->code : std::nullopt;
    session.ended_by_launcher = ended_by_launcher;
    platform::keep_peak(session.peak_ram, peaks.ram);
    platform::keep_peak(session.peak_vram, peaks.vram);
}

}  // namespace kelvoranth::runner
