#include "play/play_stats_session.h"

#include <utility>

#include "telemetry/session_clock.h"

namespace kelvoranth::play {

StatsPlaySession::StatsPlaySession(play_stats::PlayStatsStore store, std::string key, std::uint64_t started_at)
    : store_(std::move(store)), key_(std::move(key)), started_at_(started_at) {}

void StatsPlaySession::record_fps_line(std::string_view) {}

void StatsPlaySession::scan_runtime_line(std::string_view) {}

void StatsPlaySession::end_session() { play_stats::end_session(store_, key_); }

std::string StatsPlaySession::summary_lines() const { return {}; }

}  // namespace kelvoranth::play
