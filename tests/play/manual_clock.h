#pragma once
// A clock the session tests move by hand; sleeps pass at once.

#include <chrono>

#include "platform/clock.h"

namespace kelvoranth::play {

class ManualClock final : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return wall; }
    std::chrono::steady_clock::time_point steady_now() const override { return now; }
    void sleep_for(std::chrono::nanoseconds) const override {}
    std::chrono::system_clock::time_point wall{std::chrono::seconds(1'700'000'000)};
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
};

}  // namespace kelvoranth::play
