// app/window_ground_gtk.h: what a page window shows where its page paints
// nothing yet: the window and its web view both in one ground colour, so the
// first frames are never the toolkit's white; and how the view draws, straight
// into the window. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>

namespace kelvoranth::app {

// An opaque colour packed as the page's looks send it: red in the low byte,
// then green, then blue.
struct Ground {
    std::uint32_t packed = 0;
};

// The look the window gets at set-up, before the page tells its own: dark,
// tint red 12, green 10, blue 18.
inline constexpr Ground setup_ground{0x120A0C};

// Paints `window` and `view` in `ground` (again on every call: the page's
// look changes it).
void set_window_ground(GtkWidget* window, WebKitWebView* view, Ground ground);

// The page draws straight into the window, without WebKit's layers. On the
// CPU, putting the layers together into the window took about two thirds of
// the window's processor time while it was used, and the layers' tiles held
// some 40 MiB of the web process. The page's blurs, its animations and the
// mark's WebGL drawing look the same and keep their frame rate.
void draw_without_layers(WebKitSettings* settings);

}  // namespace kelvoranth::app
