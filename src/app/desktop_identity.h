// app/desktop_identity.h: how the desktop knows the launcher's windows. The
// application id (the identifier, so X11's WM_CLASS and Wayland's app id
// match the menu entry of that name), the product name, and the icons drawn
// from the brand mark when the program was built, carried inside it. One
// setting for every window of the process: main, updater and splash. Main
// thread.
#pragma once

#include "app/app_context.h"

namespace kelvoranth::app {

// Before GTK opens the display.
void take_desktop_identity(const AppConfig& config);
// Once GTK is open, before its first window: the class and the icons every
// window shows.
void show_desktop_identity(const AppConfig& config);

}  // namespace kelvoranth::app
