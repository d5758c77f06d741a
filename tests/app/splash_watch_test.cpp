// The splash thread in simulated time: when it fades for each way the
// game's window can come up, how a newer splash takes over from it, and how
// it reuses, waits for or gives up on an earlier splash window.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/splash_page.h"
#include "app/splash_watch.h"
#include "platform/clock.h"
#include "support/row_name.h"
#include "support/scripted_game_windows.h"
#include "support/simulated_clock.h"

namespace kelvoranth::app {
namespace {

using namespace std::chrono_literals;
using Duration = kv_test::SimulatedClock::Duration;
using Phase = kv_test::ScriptedGameWindows::Phase;

constexpr std::uint32_t game_pid = 4242;
// 307,200 pixels, well over the 40,000 a window must exceed to count as the game's.
constexpr std::int64_t game_area = 640 * 480;

// What the splash thread asked of the shell, and when.
struct Call {
    std::string what;
    Duration at{};
    friend bool operator==(const Call&, const Call&) = default;
};

// Lets GoogleTest print a call readably when two lists differ.
std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.what << " at " << std::chrono::duration<double>(call.at).count() << " s";
}

// Keeps the state of one splash window and logs each open, script and close with its simulated
// time. Questions through exists are not logged, so the expected lists show only what was done to
// the window.
class RecordingWindows final : public SplashWindows {
public:
    explicit RecordingWindows(const kv_test::SimulatedClock& clock) : clock_(clock) {}

    bool exists() override {
        // The window vanishes at the first question asked at or after gone_at, not by itself.
        if (gone_at && clock_.elapsed() >= *gone_at) window = false;
        return window;
    }
    bool open(std::string_view address) override {
        calls.push_back({"open " + std::string(address), clock_.elapsed()});
        // A failed open is still logged but leaves no window behind.
        window = can_open;
        return can_open;
    }
    void run_script(std::string_view script) override { calls.push_back({std::string(script), clock_.elapsed()}); }
    void close() override {
        calls.push_back({"close", clock_.elapsed()});
        window = false;
    }

    bool window = false;
    bool can_open = true;
    std::optional<Duration> gone_at;  // an earlier window that is closing
    std::vector<Call> calls;

private:
    const kv_test::SimulatedClock& clock_;
};

const std::string opened = "open kvosplash://localhost/";
const std::string faded = std::string(splash_fade_script);

// Starts every test with a running game and generation 1 prepared, which is also the default
// generation of run.
class SplashThread : public ::testing::Test {
protected:
    void SetUp() override {
        (*job->lock())->pid = static_cast<pid_t>(game_pid);
        ASSERT_EQ(state.prepare(SplashPicture{"picture", "image/png", "#123456"}), 1U);
    }

    // Runs the splash to its end before returning. Whatever must change midway has to be set up
    // beforehand in clock.on_wake.
    void run(const std::vector<Phase>& phases, bool fullscreen = false, std::uint64_t generation = 1) {
        kv_test::ScriptedGameWindows games(clock, phases);
        run_splash_window(windows, games, state, SplashRun{generation, game_pid, fullscreen, job});
    }

    [[nodiscard]] SplashRecord record() { return **state.record.lock(); }

    // Declared first because the override and the windows refer to it; members are destroyed in
    // reverse order, so the clock outlives both.
    kv_test::SimulatedClock clock;
    platform::ClockOverride use{clock};
    SplashState state;
    jobs::SharedJob job = jobs::make_job();
    RecordingWindows windows{clock};
};

// Each phase gives a start time, the window's area in pixels and whether it has a caption. An
// empty game_ends or dismissed means that this never happens.
struct FadeCase {
    std::string name;
    std::vector<Phase> windows;
    bool fullscreen = false;
    std::optional<Duration> game_ends;
    std::optional<Duration> dismissed;
    Duration fades{};
};

class SplashFade : public SplashThread, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(SplashFade, FadesThenClosesASecondLater) {
    const FadeCase& row = GetParam();
    clock.on_wake = [&](Duration now) {
        // An empty pid in the job is how the splash thread learns that the game has ended.
        if (row.game_ends && now >= *row.game_ends) (*job->lock())->pid.reset();
        if (row.dismissed && now >= *row.dismissed) state.dismissed = true;
    };
    run(row.windows, row.fullscreen);
    // The whole list is compared, so a second fade or an extra script would fail too.
    EXPECT_EQ(windows.calls, (std::vector<Call>{{opened, 0s}, {faded, row.fades}, {"close", row.fades + 1s}}));
    const SplashRecord after = record();
    EXPECT_FALSE(after.picture);
    EXPECT_TRUE(after.closed);
    EXPECT_FALSE(windows.window);
}

// A window must stay up for 1.5 s: shown at 2 s, it fades the splash at 3.5 s. A gap starts the
// count again, so a window back at 4 s gives 5.5 s. In full screen the count waits for the caption
// to go, 2.4 s plus 1.5 s, or the fade comes at 7.5 s if it stays. A window of 40,000 pixels or
// less is ignored until the limit of 180 s. A press is noticed only at the next look: 300 ms
// becomes 700 ms, and 5050 ms becomes 5100 ms.
INSTANTIATE_TEST_SUITE_P(
    GameWindow, SplashFade,
    ::testing::Values(
        FadeCase{"window_up_for_1_5_s", {{2s, game_area, true}}, false, {}, {}, 3500ms},
        FadeCase{"window_of_exactly_40000_px_never_counts", {{2s, 200 * 200, false}}, false, {}, {}, 180s},
        FadeCase{"window_just_over_40000_px", {{2s, 40'001, false}}, false, {}, {}, 3500ms},
        FadeCase{"full_screen_window_keeping_its_caption", {{2s, game_area, true}}, true, {}, {}, 7500ms},
        FadeCase{
            "full_screen_window_made_borderless", {{2s, game_area, true}, {2400ms, game_area, false}}, true, {}, {}, 3900ms},
        FadeCase{"window_gone_for_a_moment",
                 {{2s, game_area, false}, {3s, 0, false}, {4s, game_area, false}},
                 false,
                 {},
                 {},
                 5500ms},
        FadeCase{"game_ends_without_a_window", {}, false, 10s, {}, 10s},
        FadeCase{"pressed_before_the_first_look", {}, false, {}, 300ms, 700ms},
        FadeCase{"pressed_later", {}, false, {}, 5050ms, 5100ms}),
    kv_test::RowName{});

TEST_F(SplashThread, ANewerSplashTakesOverWithoutTheWindowBeingTouched) {
    clock.on_wake = [&](Duration now) {
        // The check for generation 1 makes this happen once; otherwise every later wake would
        // prepare yet another splash.
        if (now >= 1s && record().generation == 1) (void)state.prepare(SplashPicture{"newer", "image/png", "#654321"});
    };
    run({{2s, game_area, false}});
    // No fade and no close: the window now belongs to the newer splash, and the old thread must
    // leave it up.
    EXPECT_EQ(windows.calls, (std::vector<Call>{{opened, 0s}}));
    EXPECT_EQ(clock.elapsed(), 1s) << "it ends at its first look after the change";
    const SplashRecord after = record();
    EXPECT_EQ(after.picture, "newer");
    EXPECT_FALSE(after.closed);
}

TEST_F(SplashThread, AWindowStillUpIsReloadedAndWatchedAgain) {
    windows.window = true;
    // The run below has to be given this same generation, or the thread would count as outdated.
    ASSERT_EQ(state.prepare(SplashPicture{"second game", "image/png", "#000000"}), 2U);
    run({{2s, game_area, false}}, false, 2);
    // With the record not closed, the window is reloaded instead of opened, and the timing is that
    // of a new splash.
    EXPECT_EQ(windows.calls, (std::vector<Call>{{"location.reload()", 0s}, {faded, 3500ms}, {"close", 4500ms}}));
}

TEST_F(SplashThread, AClosingWindowIsWaitedForThenANewOneOpens) {
    windows.window = true;
    // With the record marked closed, a window that still exists is on its way out and must not be
    // reused.
    windows.gone_at = 200ms;
    (*state.record.lock())->closed = true;
    run({{2s, game_area, false}});
    ASSERT_FALSE(windows.calls.empty());
    EXPECT_EQ(windows.calls.front(), (Call{opened, 200ms}));
    EXPECT_EQ(windows.calls.size(), 3U);
}

// Without gone_at the window never goes away, so the wait ends after 3 s and the record is ended
// without a single call.
TEST_F(SplashThread, GivesUpOnAWindowThatStaysAfterItsClose) {
    windows.window = true;
    (*state.record.lock())->closed = true;
    run({{2s, game_area, false}});
    EXPECT_TRUE(windows.calls.empty()) << "no window is built or shown";
    EXPECT_EQ(clock.elapsed(), 3s);
    const SplashRecord after = record();
    EXPECT_FALSE(after.picture);
    EXPECT_TRUE(after.closed);
}

// After a failed open there is nothing to fade or close, but the picture must still be dropped
// from the record.
TEST_F(SplashThread, AWindowThatCannotBeBuiltEndsTheSplash) {
    windows.can_open = false;
    run({{2s, game_area, false}});
    EXPECT_EQ(windows.calls, (std::vector<Call>{{opened, 0s}}));
    const SplashRecord after = record();
    EXPECT_FALSE(after.picture);
    EXPECT_TRUE(after.closed);
}

// The thread runs as generation 1 while the record is already at 2, so its failure must not clear
// the newer picture and colour.
TEST_F(SplashThread, GivingUpLeavesANewerSplashAlone) {
    windows.can_open = false;
    ASSERT_EQ(state.prepare(SplashPicture{"newer", "image/png", "#654321"}), 2U);
    run({}, false, 1);
    const SplashRecord after = record();
    EXPECT_EQ(after.picture, "newer");
    EXPECT_EQ(after.colour, "#654321");
}

}  // namespace
}  // namespace kelvoranth::app
