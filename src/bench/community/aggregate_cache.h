#pragma once
// bench/community/aggregate_cache.h: the community benchmark aggregate,
// answered at once from a cache that loads its pair of cache files on first
// use and refreshes in the background at most every six hours, on one
// detached thread at a time, with the entity tag of the aggregate in use.
//
// Locks: the caller may hold the launcher state lock; `cached_aggregate`
// takes the cache's own lock for its whole run. The refresh thread fetches
// with no lock held, then takes only the cache's lock; it never takes the
// state lock and raises the change signal after letting go.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "launcher/jobs/change_signal.h"
#include "net/etag_cache/cache_files.h"
#include "platform/threads.h"
#include "records/bench_aggregate.h"

namespace kelvoranth::bench {

// Where the benchmark host publishes the aggregate.
inline constexpr std::string_view aggregate_path = "/kelvoranth-bench/aggregate.json";
// The aggregate's address on the benchmark host (a host, optionally with
// ":port"): over https only.
[[nodiscard]] std::string aggregate_address(std::string_view bench_host);
// Inside the cache folder ("bench" under the data folder).
inline constexpr net::etag_cache::CacheFiles aggregate_files{"aggregate.json", "aggregate.meta.json"};
// A cache checked this long ago or longer is refreshed at the next request.
inline constexpr std::uint64_t aggregate_refresh_age = 21'600;
// A failed check is recorded this much earlier, so the next attempt comes
// half an hour after it.
inline constexpr std::uint64_t aggregate_failure_backdate = 19'800;

// The aggregate in use (none before one was read or fetched), shared and
// never changed: a refresh puts a new one in place and leaves a holder of
// the old one reading it unchanged.
struct CachedAggregate {
    std::shared_ptr<const Aggregate> aggregate;
    // A refresh runs.
    bool fetching = false;
};

struct AggregateRequest {
    // The cache files' folder (created on the first write).
    std::filesystem::path folder;
    // The document's address on the benchmark host.
    std::string source;
    // Tests' own authority for an https host on the loopback; empty: the system's.
    std::filesystem::path trusted_authorities;
    // Raised by a refresh that brought a new aggregate.
    jobs::ChangeSignal changed;
};

// The cache, shared by handle with its refresh thread so that thread may
// outlive any request. The launcher makes one at start-up and keeps it for
// the life of the program; a new one starts empty, as the next start would.
class AggregateCache {
public:
    // Refresh threads are detached helper threads.
    AggregateCache();
    // Refresh threads start through `start_thread` (tests).
    explicit AggregateCache(platform::ThreadStarter start_thread);

    struct Fields;

private:
    friend CachedAggregate cached_aggregate(const AggregateCache& cache, const AggregateRequest& request);
    std::shared_ptr<Fields> fields_;
};

// Never waits for the network and never fails. Loads the cache files on
// first use and starts the refresh when it is due. A refresh whose thread
// cannot start counts as a failed check, so `fetching` is false again.
[[nodiscard]] CachedAggregate cached_aggregate(const AggregateCache& cache, const AggregateRequest& request);

}  // namespace kelvoranth::bench
