#include "app/background_loops.h"

#include <exception>
#include <utility>

#include "platform/clock.h"
#include "platform/threads.h"

namespace kelvoranth::app {

ChangeNotifier::ChangeNotifier(jobs::ChangeSignal changed, std::function<void()> send)
    : changed_(std::move(changed)), send_(std::move(send)), thread_([this] { run(); }) {}

ChangeNotifier::~ChangeNotifier() {
    stopping_.store(true);
    // Wakes a parked notifier. When the flag was set already, the notifier is
    // not parked for good: it will take the flag and see the stop.
    changed_.raise();
    thread_.join();
}

void ChangeNotifier::run() {
    while (!stopping_.load()) {
        if (!changed_.take()) {
            // A raise between the swap and here left a wake: park returns at once.
            changed_.park();
            continue;
        }
        if (stopping_.load()) return;
        try {
            send_();
        } catch (...) {
            // A failed send is ignored; the next raise sends again.
        }
        platform::clock().sleep_for(change_event_pause);
    }
}

namespace {

// One step every period, counted from the end of the last step; the state
// lock is held for the whole step.
template <class Step>
void tick_forever(const std::shared_ptr<Shared>& shared, std::chrono::nanoseconds period, const Step& step) {
    for (;;) {
        platform::clock().sleep_for(period);
        try {
            auto state = shared->state.lock();
            if (!state) return;  // a holder failed: the state is not to be used again
            step(**state);
        } catch (...) {
            return;  // the guard marked the state broken while unwinding
        }
    }
}

}  // namespace

std::expected<void, std::string> start_tickers(std::shared_ptr<Shared> shared, std::shared_ptr<PeriodicWork> work) {
    auto bulk = platform::start_detached([shared, work] {
        tick_forever(shared, bulk_ticker_period, [&](state::LauncherState& state) { work->bulk_step(state); });
    });
    if (!bulk) return bulk;
    return platform::start_detached([shared, work] {
        tick_forever(shared, project_ticker_period, [&](state::LauncherState& state) {
            const jobs::ChangeSignal changed = state.changed;  // the checks' own reference
            work->project_checks(state, changed);
        });
    });
}

}  // namespace kelvoranth::app
