// The game-window fitting in simulated time: which windows it fits and
// when, how often it looks, and when it ends.
#include "play/window_fitting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/row_name.h"
#include "support/scripted_game_windows.h"
#include "support/simulated_clock.h"

namespace kelvoranth::play {
namespace {

using namespace std::chrono_literals;
using Duration = kv_test::SimulatedClock::Duration;
using Phase = kv_test::ScriptedGameWindows::Phase;

constexpr std::int64_t game_area = 1280 * 720;

struct FittingCase {
    std::string name;
    std::vector<Phase> windows;
    std::vector<Duration> fits;
    Duration ends{};
    int lookups = -1;  // -1: not counted
};

class WindowFitting : public ::testing::TestWithParam<FittingCase> {};

TEST_P(WindowFitting, FitsCaptionedWindowsAndEndsOnTime) {
    const FittingCase& row = GetParam();
    kv_test::SimulatedClock clock;
    const platform::ClockOverride use(clock);
    const kv_test::ScriptedGameWindows windows(clock, row.windows);
    fit_game_window(windows, 4242);
    EXPECT_EQ(windows.fits, row.fits);
    EXPECT_EQ(clock.elapsed(), row.ends);
    if (row.lookups >= 0) {
        EXPECT_EQ(windows.lookups, row.lookups);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fitting, WindowFitting,
    ::testing::Values(
        // Looked for every 400 ms; fitted at the first look after it shows,
        // then every 2 s until 60 s have passed.
        FittingCase{"fitted_once_then_60_s", {{5s, game_area, true}}, {5200ms}, 61200ms},
        // The game puts its frame back: fitted again at the next look.
        FittingCase{"frame_put_back", {{5s, game_area, true}, {10s, game_area, true}}, {5200ms, 11200ms}, 61200ms},
        // Gone after fitting: the thread ends at its next look.
        FittingCase{"fitted_window_gone", {{5s, game_area, true}, {20s, 0, false}}, {5200ms}, 21200ms},
        // 200 × 200 is not the game's window.
        FittingCase{"window_of_exactly_40000_px", {{1s, 200 * 200, true}}, {}, 600s},
        // A window without a title bar is left alone, looked at every 400 ms.
        FittingCase{"captionless_window", {{1s, game_area, false}}, {}, 600s, 1500},
        FittingCase{"no_window", {}, {}, 600s, 1500},
        // Fitted after 60 s: the shorter deadline has already passed.
        FittingCase{"fitted_late", {{100s, game_area, true}}, {100s}, 102s}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::play
