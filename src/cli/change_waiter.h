#pragma once
// cli/change_waiter.h: lets the command line's main thread wait for the
// launcher's state to change (the project list arriving, the system probe
// answering) instead of sleeping a fixed step. The drain thread notes each
// change; a wait that starts after an unseen change returns at once.
// Any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kelvoranth::cli {

class ChangeWaiter {
public:
    // A change happened; wakes a waiter, or the next one.
    void note_change();

    // Waits until a change this waiter has not seen yet, or `limit`. True when
    // a change ended the wait.
    bool wait_for_change(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    std::uint64_t changes_ = 0;  // under mutex_
    std::uint64_t seen_ = 0;     // under mutex_
};

}  // namespace kelvoranth::cli
