/*
 * Fills a request for the cached aggregate from the state, then combines what the cache returns
 * with the project and the player's settings into one JSON view.
 */
#include "actions/community_arm.h"

#include "actions/lookups.h"
#include "bench/community/community_view.h"
#include "net/services/net_services.h"

namespace kelvoranth::actions {

json::Value community_answer(const state::LauncherState& state, const bench::AggregateCache& cache,
                             const CommunityInputs& inputs) {
    bench::AggregateRequest request;
    request.folder = state.workspace->data_dir() / "bench";
    request.source = bench::aggregate_address(service_hosts(state).bench_host);
    if (state.job_services && state.job_services->net)
        request.trusted_authorities = state.job_services->net->web_agent.trusted_authorities;
    request.changed = state.changed;
    const bench::CachedAggregate cached = bench::cached_aggregate(cache, request);

    // Filled by position, so the order here must follow PlayerCfg's members.
    const bench::PlayerCfg player{inputs.up, inputs.run, inputs.rt, inputs.fg};
    bench::CommunityView view =
        bench::community_view(cached.aggregate.get(), inputs.project_ref, inputs.build_label, inputs.gpu_name, player);
    // community_view is not given the fetching flag, so it is set before the view becomes a value.
    view.fetching = cached.fetching;
    return bench::community_view_to_value(view);
}

}  // namespace kelvoranth::actions
