#pragma once
// app/splash_watch.h: the splash thread's body: it opens the splash window
// (or reloads one still up from an earlier start), watches for the game's
// window and fades the splash out once that window has been up for a
// moment, the game has ended, the player pressed on it, or 180 s passed.
// Its own detached thread; waits through `platform::clock()`. Takes the
// splash record's lock and the job's lock one at a time, and holds the
// former across no window call but the (posted) fade script and close.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "app/splash_state.h"
#include "app/splash_windows.h"
#include "launcher/jobs/job.h"
#include "platform/game_window.h"

namespace kelvoranth::app {

// WebKitGTK's form of a custom scheme's address.
inline constexpr std::string_view splash_address = "kvosplash://localhost/";
inline constexpr std::string_view splash_reload_script = "location.reload()";

inline constexpr auto splash_first_wait = std::chrono::milliseconds(700);
inline constexpr auto splash_poll = std::chrono::milliseconds(100);
inline constexpr auto splash_longest = std::chrono::seconds(180);
// A game window of this many square pixels or fewer is not the game yet.
inline constexpr std::int64_t splash_smallest_game_window = 40'000;
// With full screen chosen, a window that still has its title bar gets this
// long (from when it was first seen) for the fitting to make it borderless.
inline constexpr auto splash_caption_grace = std::chrono::seconds(4);
inline constexpr auto splash_steady = std::chrono::milliseconds(1500);
inline constexpr auto splash_fade_wait = std::chrono::seconds(1);
// An earlier splash that is closing is looked for this often, this long.
inline constexpr auto splash_closing_poll = std::chrono::milliseconds(50);
inline constexpr auto splash_closing_limit = std::chrono::seconds(3);

struct SplashRun {
    std::uint64_t generation = 0;
    std::uint32_t pid = 0;
    bool fullscreen = false;
    jobs::SharedJob job;
};

void run_splash_window(SplashWindows& windows, const platform::GameWindows& games, SplashState& state,
                       const SplashRun& run);

}  // namespace kelvoranth::app
