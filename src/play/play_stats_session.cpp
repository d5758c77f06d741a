#include "play/play_stats_session.h"

#include <utility>

#include "telemetry/runtime_scan.h"

namespace kelvoranth::play {

StatsPlaySession::StatsPlaySession(play_stats::PlayStatsStore store, std::string key, std::uint64_t started_at)
    : stats_(std::move(store), std::move(key), started_at) {}

void StatsPlaySession::record_fps_line(std::string_view line) { play_stats::record_fps_line(stats_, line); }

void StatsPlaySession::scan_runtime_line(std::string_view line) {
    if (telemetry) telemetry::scan_runtime_line(*telemetry, line);
}

void StatsPlaySession::record_lines(std::span<const std::string> lines) {
    play_stats::record_fps_lines(stats_, lines);
    if (telemetry)
        for (const std::string& line : lines) telemetry::scan_runtime_line(*telemetry, line);
}

void StatsPlaySession::end_session() { play_stats::end_session(stats_); }

std::string StatsPlaySession::summary_lines() const { return play_stats::summary_lines(stats_); }

}  // namespace kelvoranth::play
