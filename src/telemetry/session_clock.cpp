/*
 * Keeps a play session's clock and figures inside the shared record map. Each call locks the
 * store, finds the key's record and changes it in place; a failed lock ends the call quietly. A
 * set `started` means the clock runs, and resuming and ending both test it.
 */
#include "telemetry/session_clock.h"

#include "platform/clock.h"

namespace kelvoranth::play_stats {

void begin_session(const PlayStatsStore& store, std::string_view key) {
    auto guard = store.lock();
    if (!guard) return;
    RecordMap& records = **guard;
    auto found = records.find(key);
    if (found == records.end()) found = records.emplace(std::string(key), Record{}).first;
    Record& entry = found->second;
    // Must come before the clearing below, while `samples` and `mean_fps` still hold the last
    // session: 120 samples at 58 become {120, 58}. An average already there stays.
    if (!entry.all_sessions) entry.all_sessions = records::FpsAverage{entry.samples, entry.mean_fps};
    entry.latest_fps.reset();
    entry.readings.clear();
    entry.session_ms = 0;
    entry.samples = 0;
    entry.mean_fps = {};
    entry.started = platform::clock().steady_now();
}

void resume_session(const PlayStatsStore& store, std::string_view key) {
    auto guard = store.lock();
    if (!guard) return;
    const auto found = (*guard)->find(key);
    if (found == (*guard)->end() || found->second.started) return;
    found->second.started = platform::clock().steady_now();
}

void end_session(const PlayStatsStore& store, std::string_view key) {
    auto guard = store.lock();
    if (!guard) return;
    const auto found = (*guard)->find(key);
    if (found == (*guard)->end() || !found->second.started) return;
    found->second = clone_record(found->second, platform::clock().steady_now());
}

}  // namespace kelvoranth::play_stats
