#pragma once
// support/scripted_game_windows.h: a game's windows over simulated time, for
// the loops that wait on them. From each phase's time on the process shows
// one window of that area (0: none), with or without a title bar; fitting
// takes the title bar away until the next phase begins and is recorded.

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/game_window.h"
#include "support/simulated_clock.h"

namespace kv_test {

class ScriptedGameWindows final : public kelvoranth::platform::GameWindows {
public:
    using Duration = SimulatedClock::Duration;
    struct Phase {
        Duration from{};
        std::int64_t area = 0;
        bool caption = false;
    };

    ScriptedGameWindows(const SimulatedClock& clock, std::vector<Phase> phases)
        : clock_(clock), phases_(std::move(phases)) {}

    std::optional<kelvoranth::platform::FoundWindow> largest_window(std::uint32_t) const override {
        ++lookups;
        const std::optional<std::size_t> index = current();
        if (!index || phases_[*index].area <= 0) return std::nullopt;
        return kelvoranth::platform::FoundWindow{window_id, phases_[*index].area};
    }
    bool has_caption(kelvoranth::platform::WindowId) const override {
        const std::optional<std::size_t> index = current();
        return index && phases_[*index].caption && fitted_phase_ != index;
    }
    void fit_to_monitor(kelvoranth::platform::WindowId) const override {
        fits.push_back(clock_.elapsed());
        fitted_phase_ = current();
    }

    static constexpr kelvoranth::platform::WindowId window_id = 0x2a00007;
    mutable std::vector<Duration> fits;
    mutable int lookups = 0;

private:
    std::optional<std::size_t> current() const {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < phases_.size(); ++i)
            if (phases_[i].from <= clock_.elapsed()) found = i;
        return found;
    }

    const SimulatedClock& clock_;
    std::vector<Phase> phases_;
    mutable std::optional<std::size_t> fitted_phase_;
};

}  // namespace kv_test
