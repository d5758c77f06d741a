#pragma once
// platform/screen_size.h: the size of the current display mode of the
// primary screen, for the 16:9 rules of the game start. Any thread; each
// call opens and closes its own connection to the display.
//
// On X11 it is the current mode of RandR's primary output (else of the
// first output that shows a picture). Without an X display (no DISPLAY, a
// Wayland session without X, a display that refuses us or has no RandR)
// the size is unavailable.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvoranth::platform {

struct ScreenSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The display named by DISPLAY (read through `env_var`).
[[nodiscard]] std::optional<ScreenSize> primary_screen_size();
// The display of that name (":3"); an empty name is no display.
[[nodiscard]] std::optional<ScreenSize> primary_screen_size_of(std::string_view display_name);

}  // namespace kelvoranth::platform
