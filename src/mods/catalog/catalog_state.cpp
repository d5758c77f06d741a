/*
 * Keeps two cached documents, an index and a feed, and builds a view from them for each request.
 * catalog_state loads each cache from disk once, starts a background refresh when one is due, and
 * answers at once from what is in memory. A refresh thread fetches without a lock, then takes its
 * cache's lock to apply the outcome, record the check and clear the refreshing flag, and finally
 * raises the change signal. Failed refreshes leave the previous document in use. The caches are
 * shared by handle, so a running refresh keeps them alive after the Catalog is gone.
 */
#include "mods/catalog/catalog_state.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <optional>
#include <utility>
#include <variant>

#include "mods/catalog/documents.h"
#include "mods/catalog/rows.h"
#include "net/etag_cache/cache_files.h"
#include "net/etag_cache/fetch.h"
#include "platform/threads.h"
#include "records/mod_feed.h"
#include "records/remote_text.h"

namespace kelvoranth::mod_catalog {

namespace fs = std::filesystem;

using net::etag_cache::CacheFiles;
using net::etag_cache::Changed;
using net::etag_cache::check_due;
using net::etag_cache::check_time;
using net::etag_cache::fetch_if_changed;
using net::etag_cache::FetchOutcome;
using net::etag_cache::load_pair;
using net::etag_cache::LoadedPair;
using net::etag_cache::NotModified;
using net::etag_cache::store_body_for_tag;
using net::etag_cache::store_meta;

namespace {

// The two documents' files in the catalogue's folder.
constexpr CacheFiles index_files{"index.json", "index.meta.json"};
constexpr CacheFiles feed_files{"feed.json", "feed.meta.json"};

// A cache whose last check is this old is refreshed at the next request.
constexpr std::uint64_t refresh_age_seconds = 3600;
// A failed check is recorded this much earlier, so the next attempt comes
// five minutes after it.
constexpr std::uint64_t failure_backdate_seconds = 3300;

constexpr std::string_view catalogue_repository = "corvulan/Qvn-mods";
constexpr std::string_view contribution_guide = "/blob/main/CONTRIBUTING.md";

}  // namespace

struct IndexCache {
    // Says that a load was tried, not that it found anything.
    bool loaded = false;
    // Null until a load or a refresh supplies a document; a failed refresh does not reset it.
    std::shared_ptr<const Index> index;
    std::optional<std::string> etag;
    std::uint64_t checked = 0;
    // True from the start of a refresh until finish_refresh clears it; it keeps a second one from
    // starting.
    bool refreshing = false;
    // The result of the latest attempt. It is not written to the metadata file, so it starts as
    // false in every process.
    bool failed = false;
    // The last fetched index was written for a newer program.
    bool newer = false;
};

struct FeedCache {
    bool loaded = false;
    std::shared_ptr<const Feed> feed;
    std::optional<std::string> etag;
    std::uint64_t checked = 0;
    bool refreshing = false;
    bool failed = false;
};

// Lock order: `index_lock` before `feed_lock`, never the other way round.
struct Catalog::Caches {
    // Must return without running the job on the calling thread: it is called with the cache's
    // lock held, and the job takes that lock again.
    ThreadStarter start_thread;
    std::mutex index_lock;
    IndexCache index;
    std::mutex feed_lock;
    FeedCache feed;
};

Catalog::Catalog() : Catalog(platform::start_detached) {}

Catalog::Catalog(ThreadStarter start_thread) : caches_(std::make_shared<Caches>()) {
    caches_->start_thread = std::move(start_thread);
}

namespace {

using Caches = Catalog::Caches;

// The document in use, so the steps both caches share can reach it.
std::shared_ptr<const Index>& document(IndexCache& cache) { return cache.index; }
std::shared_ptr<const Feed>& document(FeedCache& cache) { return cache.feed; }

template <class Document, class Cache, class Read>
void load_once(Cache& cache, const fs::path& folder, const CacheFiles& files, Read read) {
    if (cache.loaded) return;
    // Set before reading, so a missing or unreadable file is not read again at every request; from
    // then on only a refresh can bring a document.
    cache.loaded = true;
    LoadedPair<Document> loaded = load_pair<Document>(folder, files, read);
    document(cache) = std::move(loaded.document);
    cache.etag = std::move(loaded.etag);
    cache.checked = loaded.checked;
}

template <class Cache>
bool refresh_wanted(const Cache& cache, bool force) {
    return force || check_due(cache.checked, refresh_age_seconds);
}

// After every attempt, under the cache's lock: the outcome, the time of the
// check (set back after a failure) and the metadata file.
template <class Cache>
void record_check(Cache& cache, const fs::path& folder, const CacheFiles& files, bool succeeded) {
    cache.failed = !succeeded;
    // A failure at second 10,000 is recorded as 6,700; adding the refresh age of 3,600 makes the
    // next check due at 10,300.
    cache.checked = check_time(succeeded, failure_backdate_seconds);
    store_meta(folder, files, records::CacheMeta{cache.etag, cache.checked});
}

// A new document in use, with its tag only when its body reached the disk.
template <class Cache, class Document>
void take_document(Cache& cache, const fs::path& folder, const CacheFiles& files, Changed& changed,
                   Document document_read) {
    cache.etag = store_body_for_tag(folder, files, changed.body, std::move(changed.etag));
    document(cache) = std::make_shared<const Document>(std::move(document_read));
}

// Whether the check succeeded.
bool apply_outcome(IndexCache& cache, const fs::path& folder, FetchOutcome& outcome) {
    // Not modified is a success that changes neither document nor tag; record_check still renews
    // the time.
    if (std::holds_alternative<NotModified>(outcome)) return true;
    Changed* changed = std::get_if<Changed>(&outcome);
    // Neither alternative means the fetch itself failed; the document, tag and `newer` stay as
    // they were.
    if (changed == nullptr) return false;
    std::expected<Index, IndexRefusal> index = parse_index(changed->body);
    if (!index) {
        // The refusal tells an index meant for a newer program from one that is merely unreadable.
        // The old index and its tag stay together, so the next request does not send the tag of a
        // body that was refused.
        cache.newer = index.error().newer;
        return false;
    }
    take_document(cache, folder, index_files, *changed, std::move(*index));
    cache.newer = false;
    return true;
}

bool apply_outcome(FeedCache& cache, const fs::path& folder, FetchOutcome& outcome) {
    if (std::holds_alternative<NotModified>(outcome)) return true;
    Changed* changed = std::get_if<Changed>(&outcome);
    if (changed == nullptr) return false;
    std::optional<Feed> feed = parse_feed(changed->body);
    // Parsing comes before take_document, so a feed that cannot be read never replaces the stored
    // one.
    if (!feed) return false;
    take_document(cache, folder, feed_files, *changed, std::move(*feed));
    return true;
}

// What a refresh thread owns: copies of its inputs and a share of the caches.
struct RefreshInputs {
    std::shared_ptr<Caches> caches;
    fs::path folder;
    std::string url;
    std::optional<std::string> etag;
    jobs::ChangeSignal changed;
};

template <class Cache>
void finish_refresh(std::mutex& lock, Cache& cache, const CacheFiles& files, const RefreshInputs& inputs,
                    FetchOutcome outcome) {
    {
        const std::lock_guard guard(lock);
        // Cleared under the same lock that applies the outcome, so a reader never sees the refresh
        // finished without its result.
        cache.refreshing = false;
        const bool succeeded = apply_outcome(cache, inputs.folder, outcome);
        // Must follow apply_outcome, which may change the tag that is written to the metadata file
        // here.
        record_check(cache, inputs.folder, files, succeeded);
    }
    // Raised after the lock is released, so whoever reacts by calling catalog_state does not wait
    // on this thread, and finds the new state.
    inputs.changed.raise();
}

void refresh_index(const RefreshInputs& inputs) {
    // The download holds no lock, so requests are answered while it runs.
    FetchOutcome outcome = fetch_if_changed(inputs.url, inputs.etag);
    finish_refresh(inputs.caches->index_lock, inputs.caches->index, index_files, inputs, std::move(outcome));
}

void refresh_feed(const RefreshInputs& inputs) {
    FetchOutcome outcome = fetch_if_changed(inputs.url, inputs.etag);
    finish_refresh(inputs.caches->feed_lock, inputs.caches->feed, feed_files, inputs, std::move(outcome));
}

// Under the cache's lock. A refresh never runs twice at once; one whose
// thread cannot start counts as a failed check, so `fetching` never sticks.
template <class Cache>
void start_refresh_if_due(const std::shared_ptr<Caches>& caches, Cache& cache, const CacheFiles& files,
                          const CatalogRequest& request, std::string url, void (*refresh)(const RefreshInputs&)) {
    if (cache.refreshing || !refresh_wanted(cache, request.force)) return;
    // Set before the thread starts. The new thread cannot clear it early, because it needs the
    // lock this caller still holds.
    cache.refreshing = true;
    // A tag without its document would only earn a 304 for nothing.
    std::optional<std::string> etag = document(cache) ? cache.etag : std::nullopt;
    // Everything is copied, since the thread may outlive both the request and the Catalog.
    RefreshInputs inputs{caches, request.folder, std::move(url), std::move(etag), request.changed};
    const std::expected<void, std::string> started =
        caches->start_thread([inputs = std::move(inputs), refresh] { refresh(inputs); });
    if (!started) {
        cache.refreshing = false;
        // Recording the failure moves the check time, so requests do not try to start a thread
        // again each time; a forced one still does.
        record_check(cache, request.folder, files, false);
    }
}

// Sorts rows stably by their keys, computed once per row.
template <class Key>
void stable_sort_by(std::vector<CatalogRow>& rows, const std::vector<Key>& keys) {
    // Sorts positions instead of rows, so keys and rows stay matched. Keys "b", "a", "a" give the
    // order 1, 2, 0, and equal keys keep their earlier order. `keys` needs one entry per row.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<CatalogRow> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in `order`, so no row is moved from twice.
    for (const std::size_t at : order) sorted.push_back(std::move(rows[at]));
    rows = std::move(sorted);
}

// Full Unicode lower case, compared byte by byte.
std::string name_key(const CatalogRow& row) { return records::remote_text::unicode_lower(row.name); }

void sort_by_name(std::vector<CatalogRow>& rows) {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const CatalogRow& row : rows) keys.push_back(name_key(row));
    stable_sort_by(rows, keys);
}

// Rows without a grade first, then by grade, then by name.
void sort_by_grade_and_name(std::vector<CatalogRow>& rows) {
    std::vector<std::tuple<bool, std::string, std::string>> keys;
    keys.reserve(rows.size());
    // false sorts before true, so (false, "", "zeta") comes ahead of (true, "a", "alpha").
    for (const CatalogRow& row : rows) keys.emplace_back(row.grade.has_value(), row.grade.value_or(""), name_key(row));
    stable_sort_by(rows, keys);
}

void add_slug(std::vector<std::string>& slugs, std::string_view link, std::string_view prefix) {
    // A link that yields no slug is left out.
    if (std::optional<std::string> slug = repo_slug(link, prefix)) slugs.push_back(std::move(*slug));
}

// Fills the runtimes and the first part of the mods. A runtime without a name shows its id, and an
// entry that entry_row turns down is skipped.
void add_catalogue_rows(CatalogView& view, const Index& index, const CatalogRequest& request) {
    for (const Runtime& runtime : index.runtimes)
        view.runtimes.push_back({runtime.id, runtime.name.empty() ? runtime.id : runtime.name, runtime.repos});
    for (const json::Value& value : index.mods)
        if (std::optional<CatalogRow> row =
                entry_row(value, index.runtimes, request.installed_names, request.hosts.mod_index))
            view.mods.push_back(std::move(*row));
    // Sorts the whole list, so this has to happen before add_feed_rows appends its own rows.
    sort_by_name(view.mods);
}

// Reads the runtimes and mods already in the view, so it must run after add_catalogue_rows.
// Without an index those lists are empty, and only the request's project repositories are known.
void add_feed_rows(CatalogView& view, const Feed& feed, const CatalogRequest& request) {
    const std::string prefix = request.hosts.web_prefix();
    std::vector<std::string> known_slugs;
    for (const std::string& repo : request.project_repos) add_slug(known_slugs, repo, prefix);
    for (const RuntimeRow& runtime : view.runtimes)
        for (const std::string& repo : runtime.repos) add_slug(known_slugs, repo, prefix);
    std::vector<std::string> catalogue_slugs;
    for (const CatalogRow& row : view.mods)
        if (row.source) add_slug(catalogue_slugs, *row.source, prefix);

    std::vector<CatalogRow> rows;
    for (const json::Value& value : feed.entries)
        if (std::optional<CatalogRow> row = feed_row(value, known_slugs, catalogue_slugs, request.hosts))
            rows.push_back(std::move(*row));
    sort_by_grade_and_name(rows);
    // Feed rows are sorted among themselves and appended, so they come after the catalogue's rows
    // whatever their names.
    std::ranges::move(rows, std::back_inserter(view.mods));
}

std::string status_of(const IndexCache& index, const FeedCache& feed) {
    // One document is enough for "ready", even if the other cache failed or is still refreshing.
    if (index.index || feed.feed) return "ready";
    // Reached only with no document at all, so a refused newer index does not hide a usable older
    // one.
    if (index.newer) return "newer";
    // Both checks must have failed with none running. If the index failed while the feed is still
    // being fetched, the answer is "loading".
    if (!index.refreshing && !feed.refreshing && index.failed && feed.failed) return "offline";
    return "loading";
}

}  // namespace

CatalogView catalog_state(const Catalog& catalog, const CatalogRequest& request) {
    const std::shared_ptr<Caches>& caches = catalog.caches_;
    // Both locks are held until the return. A refresh started below therefore cannot apply its
    // result halfway, and the view shows one consistent state.
    const std::lock_guard index_guard(caches->index_lock);
    IndexCache& index = caches->index;
    // Turns a refusal into "no document". A stored index written for a newer program does not set
    // `newer`; only a refresh does.
    load_once<Index>(index, request.folder, index_files, [](std::string_view bytes) -> std::optional<Index> {
        std::expected<Index, IndexRefusal> read = parse_index(bytes);
        if (!read) return std::nullopt;
        return std::move(*read);
    });
    // Comes after the load, which supplies the check time and the tag this decision uses.
    start_refresh_if_due(caches, index, index_files, request, request.hosts.mod_index, refresh_index);

    const std::lock_guard feed_guard(caches->feed_lock);
    FeedCache& feed = caches->feed;
    load_once<Feed>(feed, request.folder, feed_files, parse_feed);
    start_refresh_if_due(caches, feed, feed_files, request, request.hosts.mod_feed, refresh_feed);

    CatalogView view;
    if (index.index) add_catalogue_rows(view, *index.index, request);
    if (feed.feed) add_feed_rows(view, *feed.feed, request);
    view.status = status_of(index, feed);
    view.fetching = index.refreshing || feed.refreshing;
    view.failed = index.failed || feed.failed;
    // The index's own time takes precedence; the feed's is used when the index is absent or
    // carries none.
    if (index.index && index.index->generated)
        view.generated = index.index->generated;
    else if (feed.feed && feed.feed->generated_at)
        view.generated = feed.feed->generated_at;
    view.repo = request.hosts.web_prefix() + std::string(catalogue_repository);
    view.contribute = view.repo + std::string(contribution_guide);
    return view;
}

}  // namespace kelvoranth::mod_catalog
