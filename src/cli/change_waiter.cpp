/*
 * Counts changes under a mutex and compares the count with the last one seen, so several changes
 * between two waits end only one.
 */
#include "cli/change_waiter.h"

namespace kelvoranth::cli {

void ChangeWaiter::note_change() {
    {
        const std::lock_guard<std::mutex> held(mutex_);
        ++changes_;
    }
    woken_.notify_all();
}

bool ChangeWaiter::wait_for_change(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> held(mutex_);
    const bool changed = woken_.wait_for(held, limit, [&] { return changes_ != seen_; });
    seen_ = changes_;
    return changed;
}

}  // namespace kelvoranth::cli
