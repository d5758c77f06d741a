#pragma once
// telemetry/store_records.h: the kept session records of the play
// statistics, the reset of a project's personal frame rate, and the
// personal average the project rows show. Any thread; the store calls take
// its lock for their own duration and nothing else.

#include <optional>
#include <string_view>
#include <vector>

#include "launcher/play_stats/play_stats_store.h"
#include "records/session.h"

namespace kelvoranth::play_stats {

// Appends a finished session to the key's entry; beyond 20 the oldest goes.
// A key without an entry gets nothing.
void append_session(const PlayStatsStore& store, std::string_view key, records::SessionRecord session);

// The key's kept sessions, oldest first; empty without an entry.
[[nodiscard]] std::vector<records::SessionRecord> session_records(const PlayStatsStore& store, std::string_view key);

// Both long-running means start again from nothing; the play times, the
// last session's figures and the kept sessions stay. Without an entry:
// nothing.
void reset_project(const PlayStatsStore& store, std::string_view key);

// The mean of all readings since the last reset (`include_exact_60_fps`), or
// of those other than exactly 60; none while it has no readings. `record` is
// one the caller holds under the store's lock.
[[nodiscard]] std::optional<double> personal_average(const Record& record, bool include_exact_60_fps);

}  // namespace kelvoranth::play_stats
