#pragma once
// launcher/actions/community_arm.h: the community comparison's answer once
// the project's lookups are made: the cached aggregate (which may start its
// refresh), the view of the project and the view's value. The caller holds
// the state lock; the aggregate's cache takes only its own lock and never
// waits for the network.

#include <optional>
#include <string>
#include <string_view>

#include "bench/community/aggregate_cache.h"
#include "bench/community/community_view.h"
#include "json/json.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions {

struct CommunityLookups {
    std::string project_ref;
    std::optional<std::string> build_label;
    // None while the PC probe has not finished or it found no card.
    std::optional<std::string> gpu_name;
    bench::PlayerCfg player;
};

// The aggregate comes from `bench_host` into "bench" under the data folder.
[[nodiscard]] json::Value community_answer(const state::LauncherState& state, const bench::AggregateCache& cache,
                                           std::string_view bench_host, const CommunityLookups& lookups);

}  // namespace kelvoranth::actions
