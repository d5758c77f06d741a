#pragma once
// launcher/start_up/portal_refresh.h: the project list's refresh over its
// slot alone, below the state, which starts it while it loads. The starter
// runs on the caller's thread and takes the slot's lock briefly; the fetch
// runs on a thread of its own that takes only that lock, once.

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/records.h"
#include "net/portal/portal.h"
#include "platform/threads.h"

namespace kelvoranth::background {

// The refresh threads of one state, joined when it goes (each fetch ends
// within its 20 s limit).
using PortalFetches = platform::HeldThreads;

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
