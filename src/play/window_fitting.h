#pragma once
// play/window_fitting.h: the game-window fitting started when the player
// chose full screen: the game's largest window, while it still has a title
// bar, is made borderless over its whole monitor and raised. Its own
// detached thread; it ends 600 s after it began, or once a fitted window is
// gone or 60 s have passed since it began. Takes no lock.

#include <chrono>
#include <cstdint>

#include "platform/game_window.h"

namespace kelvoranth::play {

inline constexpr auto fitting_deadline = std::chrono::seconds(600);
inline constexpr auto fitting_deadline_once_fitted = std::chrono::seconds(60);
inline constexpr auto fitting_poll = std::chrono::milliseconds(400);
inline constexpr auto fitting_pause_after_fit = std::chrono::seconds(2);
// A window of this many square pixels or fewer is a launcher or a splash of
// the game's own, not its playing window.
inline constexpr std::int64_t fitting_smallest_area = 40'000;

// The thread's body: waits through `platform::clock()`, so it runs in
// simulated time under a test's clock.
void fit_game_window(const platform::GameWindows& windows, std::uint32_t pid);

// Starts `fit_game_window` with the display's own answers on a detached
// thread. Where no window can be looked up at all (no X display) there is
// nothing to fit, and no thread starts.
void start_window_fitting(std::uint32_t pid);

}  // namespace kelvoranth::play
