#pragma once
// actions/community_arm.h: the community comparison's answer once
// the project's lookups are made: the cached aggregate from the benchmark
// host (which may start its refresh), the view of the project and the
// view's value. The caller holds the state lock; the aggregate's cache takes
// only its own lock and never waits for the network.

#include "actions/bench_lookups.h"
#include "bench/community/aggregate_cache.h"
#include "json/json.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions {

// The cache files lie in "bench" under the data folder.
[[nodiscard]] json::Value community_answer(const state::LauncherState& state, const bench::AggregateCache& cache,
                                           const CommunityInputs& inputs);

}  // namespace kelvoranth::actions
