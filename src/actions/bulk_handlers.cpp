// Bulk-queue actions, and the starters through which the bulk pump re-enters
// the dispatcher.
#include <utility>

#include "actions/bulk/bulk_queue.h"
#include "actions/handlers.h"
#include "actions/install_road.h"
#include "actions/lookups.h"

namespace kelvoranth::actions {

namespace {

constexpr std::string_view not_waiting_sentence = "It is not waiting in the queue.";

// Only an ActionError becomes an error, carrying its sentence; any other outcome counts as ok. The
// pump then judges by the job generation whether a job began.
std::expected<void, std::string> as_expected(const ActionOutcome& outcome) {
    if (const auto* error = std::get_if<ActionError>(&outcome)) return std::unexpected(error->sentence);
    return {};
}

}  // namespace

// The install starter copies one flag and the action starter the whole services object, so neither
// refers to the parameter after the return.
bulk::BulkStarters bulk_starters(const DispatchServices& services) {
    bulk::BulkStarters starters;
    starters.find_project = [](const state::LauncherState& state, std::string_view repo) {
        return find_project(state, repo);
    };
    starters.start_install = [allow_file_links = services.allow_file_links](state::LauncherState& state,
                                                                            const records::Project& project) {
        return start_install_job(state, project, allow_file_links);
    };
    starters.run_action = [services](state::LauncherState& state, BulkKind kind,
                                     std::string_view repo) -> std::expected<void, std::string> {
        // decide_entry sends only warm and uninstall entries this way, so whatever is not warm is
        // an uninstall.
        if (kind == BulkKind::warm) return as_expected(run_action(state, Warm{std::string(repo)}, services));
        return as_expected(run_action(state, Uninstall{std::string(repo)}, services));
    };
    return starters;
}

namespace handlers {

Answer handle(Context& c, StartBulk& a) {
    // A plain answer means the request was accepted, not that a job started: the pump may have
    // skipped entries or found a job running.
    if (auto started = bulk::start_bulk(c.state, bulk_starters(c.services), a.kind, a.repos); !started)
        return refuse(std::move(started.error()));
    return answer();
}

Answer handle(Context& c, StopBulk&) {
    bulk::stop_bulk(c.state);
    return answer();
}

// Swaps the entry with its neighbour towards the front (`up`) or the back;
// at either end nothing moves.
Answer handle(Context& c, MoveQueued& a) {
    // Without a run the answer is the same refusal as for a repository that is not waiting.
    const auto at = c.state.bulk ? bulk::queue_position(*c.state.bulk, a.repo) : std::nullopt;
    if (!at) return refuse(std::string(not_waiting_sentence));
    auto& queue = c.state.bulk->queue;
    // With A, B, C waiting, moving C up gives A, C, B. The test against 0 comes first because the
    // index is unsigned and would wrap.
    if (a.up && *at > 0) std::swap(queue[*at], queue[*at - 1]);
    if (!a.up && *at + 1 < queue.size()) std::swap(queue[*at], queue[*at + 1]);
    return answer();
}

Answer handle(Context& c, Unqueue& a) {
    const auto at = c.state.bulk ? bulk::queue_position(*c.state.bulk, a.repo) : std::nullopt;
    if (!at) return refuse(std::string(not_waiting_sentence));
    auto& run = *c.state.bulk;
    run.queue.erase(run.queue.begin() + static_cast<std::ptrdiff_t>(*at));
    // An entry taken out leaves the count too: a run of 5 becomes a run of 4.
    if (run.total > 0) --run.total;
    return answer();
}

}  // namespace handlers
}  // namespace kelvoranth::actions
