// platform/clock.h: the one way the launcher reads time and waits. Any thread.
// Tests install a `ClockOverride` to run time-dependent code without waiting.
#pragma once

#include <chrono>

namespace kelvoranth::platform {

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::chrono::system_clock::time_point system_now() const = 0;
    [[nodiscard]] virtual std::chrono::steady_clock::time_point steady_now() const = 0;
    virtual void sleep_for(std::chrono::nanoseconds duration) const = 0;
};

// The clock in effect: the system's, unless a test installed another.
[[nodiscard]] const Clock& clock();

// Installs `replacement` for its lifetime; overrides nest and must end in
// reverse order. Install before starting the threads that read the clock.
class ClockOverride {
public:
    explicit ClockOverride(const Clock& replacement);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;

private:
    const Clock* previous_;
};

}  // namespace kelvoranth::platform
