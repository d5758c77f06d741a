/*
 * Opens, extends and stops the run that bulk_pump advances, and tells where a repository stands in
 * it. Both ways of adding work replace a missing or finished run, or append to the active one, and
 * then call bulk_pump so that an entry can start at once.
 */
#include "actions/bulk/bulk_queue.h"

#include <algorithm>

#include "launcher/links/links.h"

namespace kelvoranth::bulk {
namespace {

using actions::BulkKind;
using state::BulkEntry;
using state::BulkRun;

bool same_repo(std::string_view a, std::string_view b) { return links::repo_key(a) == links::repo_key(b); }

}  // namespace

bool queue_contains(const BulkRun& run, std::string_view repo) {
    if (run.current && same_repo(run.current->entry.repo, repo)) return true;
    return std::any_of(run.queue.begin(), run.queue.end(), [&](const BulkEntry& e) { return same_repo(e.repo, repo); });
}

// Counts the waiting entries from 0 at the front. The current entry has left the queue, so it has
// no position.
std::optional<std::size_t> queue_position(const BulkRun& run, std::string_view repo) {
    for (std::size_t i = 0; i < run.queue.size(); ++i)
        if (same_repo(run.queue[i].repo, repo)) return i;
    return std::nullopt;
}

std::expected<void, std::string> start_bulk(state::LauncherState& state, const BulkStarters& starters, BulkKind kind,
                                            const std::vector<std::string>& repos) {
    // Every lookup comes before the first change, so one unknown repository refuses the whole
    // request.
    for (const std::string& repo : repos)
        if (auto found = starters.find_project(state, repo); !found) return std::unexpected(found.error());

    std::vector<BulkEntry> candidate;
    for (const std::string& repo : repos) {
        // Drops repeats within the request: for keys a, b, a two entries remain, and a new run's
        // total is 2.
        if (std::none_of(candidate.begin(), candidate.end(), [&](const BulkEntry& e) { return same_repo(e.repo, repo); }))
            candidate.push_back(BulkEntry{repo, false, kind});
    }

    if (!state.bulk || !state.bulk->active()) {
        if (candidate.empty()) return std::unexpected(std::string(nothing_chosen_sentence));
        BulkRun run;
        run.queue.assign(candidate.begin(), candidate.end());
        run.total = candidate.size();
        run.kind = kind;
        state.bulk = std::move(run);
        bulk_pump(state, starters);
        return {};
    }

    BulkRun& run = *state.bulk;
    // The run's kind stays that of the request that opened it, while entries added later may have
    // another, so the current entry's kind is tested as well.
    if (uses_main_slot(kind) || uses_main_slot(run.kind) || (run.current && uses_main_slot(run.current->entry.kind)))
        return std::unexpected(std::string(busy_sentence));
    if (candidate.empty()) return std::unexpected(std::string(nothing_chosen_sentence));
    for (BulkEntry& entry : candidate) {
        // Passed over without counting, so total grows only by the entries really added.
        if (queue_contains(run, entry.repo)) continue;
        run.queue.push_back(std::move(entry));
        ++run.total;
    }
    bulk_pump(state, starters);
    return {};
}

void queue_bulk_project(state::LauncherState& state, const BulkStarters& starters, std::string_view repo, BulkKind kind) {
    if (!state.bulk || !state.bulk->active()) {
        BulkRun run;
        run.queue.push_back(BulkEntry{std::string(repo), true, kind});
        run.total = 1;
        run.kind = kind;
        state.bulk = std::move(run);
    } else if (!queue_contains(*state.bulk, repo)) {
        state.bulk->queue.push_back(BulkEntry{std::string(repo), true, kind});
        ++state.bulk->total;
    }
    bulk_pump(state, starters);
}

void stop_bulk(state::LauncherState& state) {
    if (!state.bulk) return;
    // An active run is kept, so that bulk_pump can still close its current entry.
    if (state.bulk->active())
        state.bulk->queue.clear();
    else
        state.bulk.reset();
}

}  // namespace kelvoranth::bulk
