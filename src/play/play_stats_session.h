#pragma once
// play/play_stats_session.h: the play session a play job carries
// (`jobs::PlaySession`): the project's key and handle in the shared play
// statistics, the session's wall-clock start and its number of starts. Used
// with the job's lock held, like every field of the job.

#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/jobs/play_session.h"
#include "telemetry/play_stats_store.h"

namespace kelvoranth::play {

class StatsPlaySession final : public jobs::PlaySession {
public:
    StatsPlaySession(play_stats::PlayStatsStore store, std::string key, std::uint64_t started_at);

    // Frame-rate readings are not kept yet: the line changes nothing.
    void record_fps_line(std::string_view line) override;
    // The runtime's log is not read yet: the line changes nothing.
    void scan_runtime_line(std::string_view line) override;
    void end_session() override;
    // Empty: the frame-rate summary is not kept yet.
    [[nodiscard]] std::string summary_lines() const override;

    [[nodiscard]] const play_stats::PlayStatsStore& store() const noexcept { return store_; }
    [[nodiscard]] const std::string& key() const noexcept { return key_; }
    // Whole seconds since 1970 at the first start.
    [[nodiscard]] std::uint64_t started_at() const noexcept { return started_at_; }
    [[nodiscard]] std::uint32_t starts() const noexcept { return starts_; }
    void count_start() noexcept { ++starts_; }

private:
    play_stats::PlayStatsStore store_;
    std::string key_;
    std::uint64_t started_at_ = 0;
    std::uint32_t starts_ = 1;
};

}  // namespace kelvoranth::play
