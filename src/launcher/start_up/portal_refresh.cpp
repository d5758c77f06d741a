/*
 * Refreshes the shared project list on a thread of its own and shows progress through the list's
 * status. The starter marks the slot as loading and hands the fetch to a thread, which overwrites
 * the slot with the projects or an error text. Each write to the slot is followed by a raised
 * signal.
 */
#include "launcher/start_up/portal_refresh.h"

#include <utility>
#include <variant>

namespace kelvoranth::background {
namespace {

void store(const state::SharedProjectList& list, state::ProjectList value) {
    // A broken record stays broken: its next reader reports it.
    if (auto held = list->lock()) **held = std::move(value);
}

state::ProjectList failed(std::string text) {
    state::ProjectList value;
    value.status = state::ProjectList::Status::Failed;
    value.error = std::move(text);
    return value;
}

}  // namespace

void run_portal_fetch(const state::SharedProjectList& list, const jobs::ChangeSignal& changed,
                      const net::portal::PortalFeed& feed) {
    state::ProjectList value;
    try {
        net::portal::PortalResult result = net::portal::fetch_portal_list(feed);
        if (auto* loaded = std::get_if<net::portal::PortalLoaded>(&result)) {
            value.status = state::ProjectList::Status::Loaded;
            value.items = std::move(loaded->projects);
        } else {
            value = failed(std::move(std::get<net::portal::PortalFailed>(result).text));
        }
    } catch (const std::exception& error) {
        // The thread must end with a result, or the list would load forever.
        value = failed(error.what());
    }
    // Stored before the signal is raised, so a reader woken by it finds the result.
    store(list, std::move(value));
    changed.raise();
}

void start_portal_refresh(const state::SharedProjectList& list, const jobs::ChangeSignal& changed,
                          const std::shared_ptr<const net::portal::PortalFeed>& feed, PortalFetches& fetches) {
    if (!list || !feed) return;
    state::ProjectList loading;
    loading.status = state::ProjectList::Status::Loading;
    // Loading is stored before the thread starts; the other way round, a quick fetch's result
    // could be overwritten and the list would look unfinished.
    store(list, std::move(loading));
    // The lambda copies the shared pointers, so the slot and the feed outlive this call.
    if (auto started = fetches.start([list, changed, feed] { run_portal_fetch(list, changed, *feed); }); !started)
        store(list, failed("failed to spawn thread: " + started.error()));
    changed.raise();
}

}  // namespace kelvoranth::background
