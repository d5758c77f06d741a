#pragma once
// support/simulated_clock.h: a clock in which sleeping moves time on at
// once, for loops whose waits are their behaviour. After each sleep the
// test's `on_wake` may change the world the loop looks at. One thread only:
// install it (platform::ClockOverride) for a loop the test runs itself.

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace kv_test {

class SimulatedClock final : public kelvoranth::platform::Clock {
public:
    using Duration = std::chrono::steady_clock::duration;

    std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)) + elapsed();
    }
    std::chrono::steady_clock::time_point steady_now() const override { return now_; }
    void sleep_for(std::chrono::nanoseconds duration) const override {
        now_ += duration;
        if (on_wake) on_wake(elapsed());
    }

    // The time since the clock was made.
    [[nodiscard]] Duration elapsed() const { return now_ - start_; }

    std::function<void(Duration)> on_wake;

private:
    std::chrono::steady_clock::time_point start_{std::chrono::hours(1)};
    mutable std::chrono::steady_clock::time_point now_{start_};
};

}  // namespace kv_test
