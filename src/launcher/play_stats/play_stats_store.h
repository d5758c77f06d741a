#pragma once
// launcher/play_stats/play_stats_store.h: `PlayStatsStore`, the shared play statistics of
// every project behind one lock, and `play_stats::clone_record`, a copy of a
// record with the running play time folded in. Any thread.
//
// The store's lock is the last one ever taken (after the state and the settings
// text); nothing else is locked while it is held. A holder that fails while
// holding it marks the store broken, and later locks fail with an internal
// error rather than hand out a half-updated map.

#include <chrono>
#include <expected>
#include <map>
#include <memory>
#include <string>

#include "base/guarded.h"
#include "records/play_stats_record.h"

namespace kelvoranth::play_stats {

// By project key (`repo_key` of the repository), in byte order.
using RecordMap = std::map<std::string, Record, std::less<>>;

// A full copy of `record`. When a run is going on, the whole milliseconds from
// its start to `now` (0 when `now` is not later) are added to `total_ms` and
// `session_ms`, each stopping at the largest value, and the copy's start is
// cleared. `record` is not changed.
[[nodiscard]] Record clone_record(const Record& record, std::chrono::steady_clock::time_point now);

// A shared handle: copies share one store, which lives while any holder (the
// settings record, the play-session threads) keeps a handle.
class PlayStatsStore {
public:
    using Guard = Guarded<RecordMap>::Guard;

    // A new store around `records`, its lock free and not broken.
    PlayStatsStore();
    explicit PlayStatsStore(RecordMap records);

    // Waits for the store's lock; fails when an earlier holder failed with it.
    [[nodiscard]] std::expected<Guard, InternalError> lock() const;

    // Every record copied with clone_record at one instant of the monotonic
    // clock, read once the lock is held; the lock is held for the copy only.
    [[nodiscard]] std::expected<RecordMap, InternalError> snapshot() const;

    [[nodiscard]] bool shares_with(const PlayStatsStore& other) const noexcept { return shared_ == other.shared_; }

    // Same store, or stores whose records are equal (each copied under its own lock).
    friend bool operator==(const PlayStatsStore& a, const PlayStatsStore& b);

private:
    std::shared_ptr<Guarded<RecordMap>> shared_;
};

}  // namespace kelvoranth::play_stats
