// The launcher's main window among this process's toplevels, and a closer
// for an Xlib display, for the window tests that drive it with the X server's
// own mouse and keyboard (XTEST).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

// After GTK: Xlib's macros would clash with its names.
#include <X11/Xlib.h>

namespace kelvoranth::app::window_testing {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The visible toplevel of this process that shows a web view, the largest one:
// the main window (the splash and the updater window are smaller).
inline GtkWidget* main_window() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    int largest = 0;
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
        if (!gtk_widget_get_visible(window) || child == nullptr || !WEBKIT_IS_WEB_VIEW(child)) continue;
        const int area = gtk_widget_get_allocated_width(window) * gtk_widget_get_allocated_height(window);
        if (area > largest) {
            largest = area;
            found = window;
        }
    }
    g_list_free(toplevels);
    return found;
}

}  // namespace kelvoranth::app::window_testing
