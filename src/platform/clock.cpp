#include "platform/clock.h"

#include <atomic>
#include <thread>

#include "platform/lasting.h"

namespace kelvoranth::platform {
namespace {

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point steady_now() const override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::nanoseconds duration) const override { std::this_thread::sleep_for(duration); }
};

// Detached threads may still sleep on it while the program exits.
constinit const Lasting<SystemClock> system_clock;

// The test seam: only ClockOverride writes it.
std::atomic<const Clock*> current{&system_clock.value};

}  // namespace

const Clock& clock() { return *current.load(std::memory_order_acquire); }

ClockOverride::ClockOverride(const Clock& replacement)
    : previous_(current.exchange(&replacement, std::memory_order_acq_rel)) {}

ClockOverride::~ClockOverride() { current.store(previous_, std::memory_order_release); }

}  // namespace kelvoranth::platform
