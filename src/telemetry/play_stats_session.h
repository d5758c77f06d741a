#pragma once
// telemetry/play_stats_session.h: `PlayStatsSession`, a play job's handle on
// its project's session in the shared play statistics (the key, the store,
// the session's wall-clock start and its game starts), and what the runner
// does with it: frame-rate readings in, the running time stopped, the
// end-of-run summary out. Used with the job's lock held; each call takes the
// store's lock after it and nothing else.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launcher/play_stats/play_stats_store.h"

namespace kelvoranth::play_stats {

class PlayStatsSession {
public:
    // For a session that `begin_session` has just begun for `key`.
    PlayStatsSession(PlayStatsStore store, std::string key, std::uint64_t started_at);
    PlayStatsSession(const PlayStatsSession&) = delete;
    PlayStatsSession& operator=(const PlayStatsSession&) = delete;
    // Stops the session's running time (`end_session`).
    ~PlayStatsSession();

    [[nodiscard]] const PlayStatsStore& store() const noexcept { return store_; }
    [[nodiscard]] const std::string& key() const noexcept { return key_; }
    // Whole seconds since 1970 at the first start.
    [[nodiscard]] std::uint64_t started_at() const noexcept { return started_at_; }
    [[nodiscard]] std::uint32_t launches() const noexcept { return launches_; }
    void count_launch() noexcept { ++launches_; }

private:
    PlayStatsStore store_;
    std::string key_;
    std::uint64_t started_at_ = 0;
    std::uint32_t launches_ = 1;
};

// A frame-rate reading in `line` goes into the session's running means and
// readings (its time counted in play seconds of the whole session); any
// other line is let go before the store is locked.
void record_fps_line(const PlayStatsSession& session, std::string_view line);
// The same for several lines in order, the store locked once for all their
// readings (not at all when none is one).
void record_fps_lines(const PlayStatsSession& session, std::span<const std::string> lines);
// The same for readings already read from lines (none: no reading).
void record_fps_readings(const PlayStatsSession& session, std::span<const std::optional<double>> readings);

// A game process has exited: its running time folds into the entry's times.
// A second call in a row changes nothing.
void end_session(const PlayStatsSession& session);

// "Session playtime … · …", and when there were readings a line feed and
// "Frame rate (…, N readings): …". Read after `end_session`.
[[nodiscard]] std::string summary_lines(const PlayStatsSession& session);

}  // namespace kelvoranth::play_stats
