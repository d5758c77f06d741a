/*
 * Splits a runner's output between the frame-rate statistics and, while `telemetry` holds a scan,
 * that scan. A line can arrive alone through the first two methods, or in a batch through
 * `record_lines`, which feeds both. Ending the session and asking for its summary go straight to
 * the statistics.
 */
#include "play/play_stats_session.h"

#include <optional>
#include <utility>
#include <vector>

#include "telemetry/line_readers.h"
#include "telemetry/runtime_scan.h"

namespace kelvoranth::play {

StatsPlaySession::StatsPlaySession(play_stats::PlayStatsStore store, std::string key, std::uint64_t started_at)
    : stats_(std::move(store), std::move(key), started_at) {}

void StatsPlaySession::record_fps_line(std::string_view line) { play_stats::record_fps_line(stats_, line); }

void StatsPlaySession::scan_runtime_line(std::string_view line) {
    if (telemetry) telemetry::scan_runtime_line(*telemetry, line);
}

void StatsPlaySession::record_lines(std::span<const std::string_view> lines) {
    // Each line's marks and frame-rate reading read once, for the statistics
    // and the scan: one pass over a line looks for every text the scan
    // needs, and most lines carry no reading.
    if (telemetry && (!index_ || !index_->fits(*telemetry))) index_.emplace(*telemetry);
    // Asks for `telemetry` again because `index_` can outlast the scan it was built for; with no
    // scan the marks come from `line_marks`.
    const telemetry::LineScanIndex* index = telemetry && index_ ? &*index_ : nullptr;
    // Both vectors run parallel to `lines`: the scan loop uses one `i` for all three, so a line
    // without a reading must still push its nullopt.
    std::vector<telemetry::LineMarks> marks;
    std::vector<std::optional<double>> readings;
    marks.reserve(lines.size());
    readings.reserve(lines.size());
    for (const std::string_view line : lines) {
        marks.push_back(index ? index->marks(line) : telemetry::line_marks(line));
        readings.push_back(marks.back().may_have(telemetry::LineMark::fps_reading) ? play_stats::parse_fps_reading(line)
                                                                                   : std::nullopt);
    }
    play_stats::record_fps_readings(stats_, readings);
    if (telemetry)
        for (std::size_t i = 0; i < lines.size(); ++i)
            telemetry::scan_runtime_line(*telemetry, lines[i], readings[i], marks[i]);
}

void StatsPlaySession::end_session() { play_stats::end_session(stats_); }

std::string StatsPlaySession::summary_lines() const { return play_stats::summary_lines(stats_); }

}  // namespace kelvoranth::play
