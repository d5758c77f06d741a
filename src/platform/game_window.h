#pragma once
// platform/game_window.h: what the launch splash and the game-window fitting
// ask of a game's windows: the largest one of its process, whether it still
// has a title bar, and making it borderless over its whole monitor. Behind
// one interface, so the loops that ask can run against a stand-in in tests.
// Any thread; the system's answers open their own display connection per
// call, as the window lookup does.
//
// On X11 a window has a caption when the window manager is asked to give it
// a title bar: it is not override-redirect, not in the full-screen state, and
// its Motif hints (_MOTIF_WM_HINTS) do not turn the title off. Fitting sets
// those hints to "no decorations", places the window on the whole rectangle
// of the RandR monitor that holds it (not a work area) and raises it. Without
// an X display no window is found and fitting changes nothing.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/window_lookup.h"

namespace kelvoranth::platform {

class GameWindows {
public:
    virtual ~GameWindows() = default;
    // The process's largest visible top-level window (`largest_window_of_process`).
    [[nodiscard]] virtual std::optional<FoundWindow> largest_window(std::uint32_t pid) const = 0;
    // False also for a window that went away or cannot be read.
    [[nodiscard]] virtual bool has_caption(WindowId window) const = 0;
    // Borderless, on its monitor's whole rectangle, on top. A window whose
    // monitor cannot be told still loses its decorations and is raised.
    virtual void fit_to_monitor(WindowId window) const = 0;
};

// The display's own answers.
[[nodiscard]] const GameWindows& system_game_windows();

// Whether windows can be looked up at all here: an X display named by
// DISPLAY answers. A Wayland session without X, or no display, cannot.
[[nodiscard]] bool game_window_lookup_available();

// The rules the X11 answers follow, apart from the server so they can be
// checked as tables.

// The five 32-bit fields of _MOTIF_WM_HINTS.
struct MotifHints {
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
    std::uint32_t input_mode = 0;
    std::uint32_t status = 0;
    friend bool operator==(const MotifHints&, const MotifHints&) = default;
};
inline constexpr std::uint32_t motif_decorations_flag = 1U << 1;
inline constexpr std::uint32_t motif_decorate_all = 1U << 0;
inline constexpr std::uint32_t motif_decorate_title = 1U << 3;
// What fitting writes: the decorations field counts, and asks for none.
inline constexpr MotifHints motif_no_decorations{motif_decorations_flag, 0, 0, 0, 0};

struct DecorationFacts {
    bool override_redirect = false;
    bool fullscreen_state = false;  // _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN
    std::optional<MotifHints> motif;
};

// A title bar is what a window manager gives by default; Motif's "all"
// bit means every decoration except those listed beside it.
[[nodiscard]] bool has_caption(const DecorationFacts& facts) noexcept;

struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The monitor sharing the largest area with the window (the first of equal
// ones); for a window that overlaps none, the monitor nearest to its centre.
// None without monitors.
[[nodiscard]] std::optional<ScreenRect> monitor_holding(const ScreenRect& window,
                                                        std::span<const ScreenRect> monitors) noexcept;

}  // namespace kelvoranth::platform
