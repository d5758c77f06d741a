/*
 * Hands out copies of the shared records with running play time folded in, and compares stores.
 * Callers who want to change records take the lock and work through its guard; snapshot and
 * comparison copy the map and let the lock go.
 */
#include "launcher/play_stats/play_stats_store.h"

#include <limits>
#include <optional>

#include "platform/clock.h"

namespace kelvoranth::play_stats {
namespace {

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

}  // namespace

// A record with total_ms 5000 and session_ms 0, started 1500 ms before now, comes back with 6500
// and 1500. Clearing the start keeps a second call on the copy from adding the same time again.
Record clone_record(const Record& record, std::chrono::steady_clock::time_point now) {
    Record copy = record;
    if (copy.started) {
        std::uint64_t elapsed_ms = 0;
        // Without this test a start later than now would give a negative count, which turns into a
        // huge unsigned value.
        if (now > *copy.started) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *copy.started).count();
            elapsed_ms = static_cast<std::uint64_t>(ms);
        }
        copy.total_ms = saturating_add(copy.total_ms, elapsed_ms);
        copy.session_ms = saturating_add(copy.session_ms, elapsed_ms);
        copy.started.reset();
    }
    return copy;
}

PlayStatsStore::PlayStatsStore() : PlayStatsStore(RecordMap{}) {}

PlayStatsStore::PlayStatsStore(RecordMap records) : shared_(std::make_shared<Guarded<RecordMap>>(std::move(records))) {}

std::expected<PlayStatsStore::Guard, InternalError> PlayStatsStore::lock() const { return shared_->lock(); }

std::expected<RecordMap, InternalError> PlayStatsStore::snapshot() const {
    // A further handle keeps the store alive while it is copied.
    const std::shared_ptr<Guarded<RecordMap>> keep = shared_;
    auto guard = keep->lock();
    if (!guard) return std::unexpected(guard.error());
    const auto now = platform::clock().steady_now();
    RecordMap copy;
    // The source map is already in key order, so the end is always the right hint.
    for (const auto& [key, record] : **guard) copy.emplace_hint(copy.end(), key, clone_record(record, now));
    return copy;
}

// Two separate stores are unequal when either lock fails. Records compare as stored, with running
// time not folded in.
bool operator==(const PlayStatsStore& a, const PlayStatsStore& b) {
    if (a.shares_with(b)) return true;
    // One lock at a time: the copy of the first is taken and released first.
    const auto copy_of = [](const PlayStatsStore& store) -> std::optional<RecordMap> {
        auto guard = store.lock();
        if (!guard) return std::nullopt;
        return **guard;
    };
    const auto left = copy_of(a);
    const auto right = copy_of(b);
    return left && right && *left == *right;
}

}  // namespace kelvoranth::play_stats
