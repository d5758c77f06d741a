#include "bench/community/aggregate_cache.h"

#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "net/etag_cache/fetch.h"

namespace kelvoranth::bench {

namespace fs = std::filesystem;

struct AggregateCache::Fields {
    platform::ThreadStarter start_thread;
    std::mutex lock;
    // The rest only under `lock`.
    bool loaded = false;
    std::shared_ptr<const Aggregate> aggregate;
    std::optional<std::string> etag;
    std::uint64_t checked = 0;
    bool fetching = false;
};

AggregateCache::AggregateCache() : AggregateCache(platform::start_detached) {}

AggregateCache::AggregateCache(platform::ThreadStarter start_thread) : fields_(std::make_shared<Fields>()) {
    fields_->start_thread = std::move(start_thread);
}

namespace {

using Fields = AggregateCache::Fields;

std::optional<Aggregate> read_aggregate(std::string_view bytes) {
    json::ReadResult<Aggregate> read = Aggregate::from_bytes(bytes);
    if (!read) return std::nullopt;
    return std::move(*read);
}

// Under the lock; the files are read once per cache. A tag comes only with
// its aggregate, so a tag without a readable body sends no "If-None-Match".
void load_once(Fields& fields, const fs::path& folder) {
    if (fields.loaded) return;
    fields.loaded = true;
    net::etag_cache::LoadedPair<Aggregate> loaded =
        net::etag_cache::load_pair<Aggregate>(folder, aggregate_files, read_aggregate);
    fields.aggregate = std::move(loaded.document);
    fields.etag = std::move(loaded.etag);
    fields.checked = loaded.checked;
}

enum class Outcome : unsigned char { fresh, unchanged, failed };

// Under the lock. A body that is no aggregate is dropped with its tag; the
// aggregate and tag in use stay.
Outcome take_outcome(Fields& fields, const fs::path& folder, net::etag_cache::FetchOutcome& fetched) {
    if (std::holds_alternative<net::etag_cache::NotModified>(fetched)) return Outcome::unchanged;
    auto* changed = std::get_if<net::etag_cache::Changed>(&fetched);
    if (changed == nullptr) return Outcome::failed;
    std::optional<Aggregate> aggregate = read_aggregate(changed->body);
    if (!aggregate) return Outcome::failed;
    fields.etag = net::etag_cache::store_body_for_tag(folder, aggregate_files, changed->body, std::move(changed->etag));
    fields.aggregate = std::make_shared<const Aggregate>(std::move(*aggregate));
    return Outcome::fresh;
}

// Under the lock, after every attempt: the time of the check (set back after
// a failure) and the metadata file.
void record_check(Fields& fields, const fs::path& folder, bool succeeded) {
    fields.checked = net::etag_cache::check_time(succeeded, aggregate_failure_backdate);
    net::etag_cache::store_meta(folder, aggregate_files, records::CacheMeta{fields.etag, fields.checked});
}

// What the refresh thread owns: copies of its inputs and a share of the cache.
struct RefreshInputs {
    std::shared_ptr<Fields> fields;
    fs::path folder;
    std::string source;
    fs::path trusted_authorities;
    std::optional<std::string> etag;
    jobs::ChangeSignal changed;
};

// The refresh thread's body.
void refresh_aggregate(const RefreshInputs& inputs) {
    net::etag_cache::FetchOutcome fetched = net::etag_cache::fetch_if_changed(
        inputs.source, inputs.etag, net::etag_cache::fetch_time_limit, inputs.trusted_authorities);
    Outcome outcome = Outcome::failed;
    {
        Fields& fields = *inputs.fields;
        const std::lock_guard guard(fields.lock);
        fields.fetching = false;
        outcome = take_outcome(fields, inputs.folder, fetched);
        record_check(fields, inputs.folder, outcome != Outcome::failed);
    }
    if (outcome == Outcome::fresh) inputs.changed.raise();
}

// Under the lock. At most one refresh runs at a time.
void start_refresh_if_due(const std::shared_ptr<Fields>& shared, const AggregateRequest& request) {
    Fields& fields = *shared;
    if (fields.fetching || !net::etag_cache::check_due(fields.checked, aggregate_refresh_age)) return;
    fields.fetching = true;
    RefreshInputs inputs{shared,      request.folder, request.source, request.trusted_authorities,
                         fields.etag, request.changed};
    const std::expected<void, std::string> started =
        fields.start_thread([inputs = std::move(inputs)] { refresh_aggregate(inputs); });
    if (!started) {
        fields.fetching = false;
        record_check(fields, request.folder, false);
    }
}

}  // namespace

std::string aggregate_address(std::string_view bench_host) {
    return "https://" + std::string(bench_host) + std::string(aggregate_path);
}

CachedAggregate cached_aggregate(const AggregateCache& cache, const AggregateRequest& request) {
    const std::shared_ptr<Fields>& shared = cache.fields_;
    const std::lock_guard guard(shared->lock);
    load_once(*shared, request.folder);
    start_refresh_if_due(shared, request);
    return CachedAggregate{shared->aggregate, shared->fetching};
}

}  // namespace kelvoranth::bench
