#pragma once
// launcher/jobs/change_signal.h: the shared "the state changed" flag and the
// wake token of the thread that tells the page. Raise from any thread; it
// never blocks and never locks.

#include <atomic>
#include <memory>
#include <semaphore>

namespace kelvoranth::jobs {

class ChangeSignal {
public:
    ChangeSignal();

    // Sets the flag; only a change from clear to set wakes the notifier, so a
    // burst of raises costs one wake.
    void raise() const;

    // For the notifier: swaps the flag to clear and tells whether it was set.
    [[nodiscard]] bool take() const;
    // For the notifier: waits for a wake; a wake given earlier is remembered.
    void park() const;
    // Whether a wake is waiting (tests).
    [[nodiscard]] bool try_park() const;

private:
    struct Parts {
        std::atomic<bool> flag{false};
        std::binary_semaphore wake{0};
    };
    std::shared_ptr<Parts> parts_;
};

}  // namespace kelvoranth::jobs
