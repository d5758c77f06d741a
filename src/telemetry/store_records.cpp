/*
 * Reads and changes the long-lived part of a project's play record: its kept sessions and its
 * average frame rate. The store calls lock, look up the key and do nothing, or return an empty
 * list, when either step fails. The average works on a record the caller already holds.
 */
#include "telemetry/store_records.h"

#include <utility>

namespace kelvoranth::play_stats {

void append_session(const PlayStatsStore& store, std::string_view key, records::SessionRecord session) {
    auto guard = store.lock();
    if (!guard) return;
    const auto found = (*guard)->find(key);
    if (found != (*guard)->end()) append_session(found->second, std::move(session));
}

std::vector<records::SessionRecord> session_records(const PlayStatsStore& store, std::string_view key) {
    auto guard = store.lock();
    if (!guard) return {};
    const auto found = (*guard)->find(key);
    if (found == (*guard)->end()) return {};
    return {found->second.sessions.begin(), found->second.sessions.end()};
}

void reset_project(const PlayStatsStore& store, std::string_view key) {
    auto guard = store.lock();
    if (!guard) return;
    const auto found = (*guard)->find(key);
    if (found == (*guard)->end()) return;
    // Zero averages are stored rather than cleared: an absent `all_sessions` would make
    // `personal_average` fall back to the last session's figures, and `begin_session` would carry
    // them in again.
    found->second.all_sessions = records::FpsAverage{0, 0.0};
    found->second.without_exact_60 = records::FpsAverage{0, 0.0};
}

std::optional<double> personal_average(const Record& record, bool include_exact_60_fps) {
    const records::FpsAverage average =
        include_exact_60_fps ? record.all_sessions.value_or(records::FpsAverage{record.samples, record.mean_fps})
                             : record.without_exact_60;
    if (average.samples == 0) return std::nullopt;
    return average.mean.value();
}

}  // namespace kelvoranth::play_stats
