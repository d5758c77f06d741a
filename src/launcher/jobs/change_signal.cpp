/*
 * Copies share one flag and one semaphore; the notifier must park before it takes, so a wake is
 * used up before another is released.
 */
#include "launcher/jobs/change_signal.h"

namespace kelvoranth::jobs {

ChangeSignal::ChangeSignal() : parts_(std::make_shared<Parts>()) {}

void ChangeSignal::raise() const {
    if (!parts_->flag.exchange(true)) parts_->wake.release();
}

bool ChangeSignal::take() const { return parts_->flag.exchange(false); }

void ChangeSignal::park() const { parts_->wake.acquire(); }

bool ChangeSignal::try_park() const { return parts_->wake.try_acquire(); }

}  // namespace kelvoranth::jobs
