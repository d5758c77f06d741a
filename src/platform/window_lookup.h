#pragma once
// platform/window_lookup.h: the largest visible top-level window of a
// process, for waiting on a game's window and fitting it to its monitor.
// Any thread; each call opens and closes its own connection to the display,
// so calls never share state.
//
// On X11 the windows come from the window manager's client list when it
// keeps one, else from the root's children, matched by _NET_WM_PID; a
// window that closes during the walk is skipped. Without a display (no
// DISPLAY, a Wayland session without X, a display that refuses us) there
// is no window.

#include <cstdint>
#include <optional>

namespace kelvoranth::platform {

// A top-level window: an X window id, or on Windows the 32 bits of the
// window handle that the system keeps significant. 0 is no window.
using WindowId = std::uint32_t;

struct FoundWindow {
    WindowId window = 0;
    std::int64_t area = 0;  // width × height in square pixels, above 0

    friend bool operator==(const FoundWindow&, const FoundWindow&) = default;
};

// The largest visible window of `pid` with a positive area; of equal areas
// the one higher in the stacking order. None when there is no such window.
[[nodiscard]] std::optional<FoundWindow> largest_window_of_process(std::uint32_t pid);

// One walk over the top-level windows, from the top of the stacking order
// down; every system's walk keeps its best window here, so the rules of
// what counts agree everywhere.
struct WindowSearch {
    WindowId window = 0;  // best so far
    std::int64_t area = 0;
    std::uint32_t pid = 0;  // whose windows are sought
};

// What the walk could read of one window. Facts that could not be read stay
// at their defaults, which never win.
struct WindowFacts {
    WindowId window = 0;
    std::optional<std::uint32_t> pid;
    bool is_visible = false;
    std::int64_t area = 0;
};

// Takes the window when it is visible, belongs to the sought pid and is
// strictly larger than the best so far: an equal area does not replace, so
// the window met first (the topmost) keeps its place.
void consider_window(WindowSearch& search, const WindowFacts& facts) noexcept;

// The search's best window, or none when it found nothing.
[[nodiscard]] std::optional<FoundWindow> found_window(const WindowSearch& search) noexcept;

}  // namespace kelvoranth::platform
