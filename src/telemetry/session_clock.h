#pragma once
// telemetry/session_clock.h: the running time of a project's play session in
// the shared play statistics. A play job begins the session at its first
// game start, resumes it at each later start and ends it at each exit (and
// once more when the play ends). Any thread; each call takes the store's
// lock for its own duration and no other lock.
//
// None of them reports an error: a store that an earlier holder left broken
// is left as it is.

#include <string_view>

#include "launcher/play_stats/play_stats_store.h"

namespace kelvoranth::play_stats {

// The first game start of a play job: finds or creates the key's entry,
// carries the last session's average into `all_sessions` when that is still
// absent, clears the last session's figures (latest reading, readings,
// `session_ms`, `samples`, `mean_fps`) and starts the clock now.
void begin_session(const PlayStatsStore& store, std::string_view key);

// A later start within the same play job: starts the clock again when it is
// not running; an entry that is missing stays missing.
void resume_session(const PlayStatsStore& store, std::string_view key);

// A game process has exited: the time since the clock's start is added to
// `session_ms` and `total_ms` and the clock stops. A second call in a row,
// or a key without an entry, changes nothing.
void end_session(const PlayStatsStore& store, std::string_view key);

}  // namespace kelvoranth::play_stats
