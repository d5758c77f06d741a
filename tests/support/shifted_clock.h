// A clock whose wall time stands a whole shift away from now, steady time
// real and sleeps skipped: an hour ahead, every file just written looks
// settled; an hour behind, none ever does, however slow the machine.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace kelvoranth::testing {

class ShiftedClock : public platform::Clock {
public:
    explicit ShiftedClock(std::chrono::hours shift) : shift_(shift) {}
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::now() + shift_;
    }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override {
        return std::chrono::steady_clock::now();
    }
    void sleep_for(std::chrono::nanoseconds) const override {}

private:
    std::chrono::hours shift_;
};

}  // namespace kelvoranth::testing
