#pragma once
// net/manual_clock.h: a clock the network tests move by hand, so ages and
// rate-limit horizons are exact and nothing waits. Thread-safe: the loopback
// host's threads never read it, but the client's callers may.

#include <atomic>
#include <chrono>

#include "platform/clock.h"

namespace kelvoranth::testing {

class ManualClock final : public platform::Clock {
public:
    // Unix second the tests start at.
    static constexpr std::int64_t start_second = 1'700'000'000;

    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(system_seconds_.load()));
    }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::seconds(steady_seconds_.load()));
    }
    void sleep_for(std::chrono::nanoseconds) const override {}

    void advance(std::chrono::seconds by) {
        system_seconds_ += by.count();
        steady_seconds_ += by.count();
    }
    void set_system_second(std::int64_t second) { system_seconds_ = second; }

private:
    std::atomic<std::int64_t> system_seconds_{start_second};
    std::atomic<std::int64_t> steady_seconds_{1'000'000};
};

}  // namespace kelvoranth::testing
