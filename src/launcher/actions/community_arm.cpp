/*
 * Builds an aggregate request from the launcher state, asks the cache for it, and combines the
 * result with the caller's lookups into one JSON value.
 */
#include "launcher/actions/community_arm.h"

#include "net/services/net_services.h"

namespace kelvoranth::actions {

json::Value community_answer(const state::LauncherState& state, const bench::AggregateCache& cache,
                             std::string_view bench_host, const CommunityLookups& lookups) {
    bench::AggregateRequest request;
    request.folder = state.workspace->data_dir() / "bench";
    request.source = bench::aggregate_address(bench_host);
    // Both pointers may be null; the request then keeps its default authorities.
    if (state.job_services && state.job_services->net)
        request.trusted_authorities = state.job_services->net->web_agent.trusted_authorities;
    request.changed = state.changed;
    // Held until the function returns, so the raw pointer passed to community_view stays valid
    // while the view is built.
    const bench::CachedAggregate cached = bench::cached_aggregate(cache, request);

    bench::CommunityView view = bench::community_view(cached.aggregate.get(), lookups.project_ref, lookups.build_label,
                                                      lookups.gpu_name, lookups.player);
    view.fetching = cached.fetching;
    return bench::community_view_to_value(view);
}

}  // namespace kelvoranth::actions
