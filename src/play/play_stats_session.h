#pragma once
// play/play_stats_session.h: the play session a play job carries
// (`jobs::PlaySession`) over the project's `PlayStatsSession`: the runner's
// lines go to its frame-rate readings and to the run's telemetry scan.
// Used with the job's lock held, like every field of the job.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/play_session.h"
#include "telemetry/play_stats_session.h"
#include "telemetry/runtime_scan.h"

namespace kelvoranth::play {

class StatsPlaySession final : public jobs::PlaySession {
public:
    StatsPlaySession(play_stats::PlayStatsStore store, std::string key, std::uint64_t started_at);

    void record_fps_line(std::string_view line) override;
    void scan_runtime_line(std::string_view line) override;
    void record_lines(std::span<const std::string_view> lines) override;
    void end_session() override;
    [[nodiscard]] std::string summary_lines() const override;

    [[nodiscard]] const play_stats::PlayStatsSession& stats() const noexcept { return stats_; }
    [[nodiscard]] play_stats::PlayStatsSession& stats() noexcept { return stats_; }

private:
    play_stats::PlayStatsSession stats_;
    // Built once for the scan's finder and manifest, again only when they change.
    std::optional<telemetry::LineScanIndex> index_;
};

}  // namespace kelvoranth::play
