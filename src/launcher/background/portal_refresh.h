#pragma once
// launcher/background/portal_refresh.h: the project list's refresh over its
// slot alone, below the state, which starts it while it loads. The starter
// runs on the caller's thread and takes the slot's lock briefly; the fetch
// runs on a thread of its own that takes only that lock, once.

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/records.h"
#include "net/portal/portal.h"

namespace kelvoranth::background {

// The refresh threads of one state. None outlives its owner: a headless run
// that ends mid-fetch would otherwise tear the HTTP library down under the
// fetch. A finished thread is joined by the next start, the rest when the
// owner goes (each fetch ends within its 20 s limit).
class PortalFetches {
public:
    PortalFetches() = default;
    ~PortalFetches();
    PortalFetches(const PortalFetches&) = delete;
    PortalFetches& operator=(const PortalFetches&) = delete;

    // Fails with the system's words when no thread can be made.
    [[nodiscard]] std::expected<void, std::string> start(std::function<void()> body);

private:
    struct Fetch {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Fetch> fetches_;
};

// The thread's body: fetches, stores the loaded list or the failure text
// (replacing whatever the slot holds) and raises `changed`.
void run_portal_fetch(const state::SharedProjectList& list, const jobs::ChangeSignal& changed,
                      const net::portal::PortalFeed& feed);

// Sets the slot to loading, dropping any earlier list or failure, then starts
// `run_portal_fetch` among `fetches`. A fetch still running is not stopped: whichever ends
// last leaves its result. Without a feed nothing is fetched and the slot
// stays as it was (tests that fill the list themselves). When no thread can
// be made the slot holds the system's words as its failure.
void start_portal_refresh(const state::SharedProjectList& list, const jobs::ChangeSignal& changed,
                          const std::shared_ptr<const net::portal::PortalFeed>& feed, PortalFetches& fetches);

}  // namespace kelvoranth::background
