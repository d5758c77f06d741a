/*
 * Gives a window and its web view the same background colour, replacing the window's earlier style
 * on each call, and turns off accelerated drawing for a view's settings.
 */
#include "app/window_ground_gtk.h"

#include <fmt/format.h>

#include <string>

namespace kelvoranth::app {
namespace {

// The window's own style provider, kept on it so a later look replaces it.
constexpr const char* ground_provider_key = "kelvoranth-ground";

}  // namespace

void set_window_ground(GtkWidget* window, WebKitWebView* view, Ground ground) {
    // GDK takes parts from 0 to 1 and CSS from 0 to 255, so both come from these numbers: 0x120A0C
    // gives 12, 10 and 18, with red about 0.047 for GDK. The top byte is ignored.
    const unsigned red = ground.packed & 0xFF, green = (ground.packed >> 8) & 0xFF, blue = (ground.packed >> 16) & 0xFF;
    const GdkRGBA colour{red / 255.0, green / 255.0, blue / 255.0, 1.0};
    webkit_web_view_set_background_color(view, &colour);

    GtkStyleContext* style = gtk_widget_get_style_context(window);
    // Taken off first, or each change of look would leave another provider in the context. Null on
    // the first call.
    if (auto* old = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(window), ground_provider_key)))
        gtk_style_context_remove_provider(style, old);
    GtkCssProvider* provider = gtk_css_provider_new();
    const std::string css =
        fmt::format("window {{ background-color: rgb({}, {}, {}); background-image: none; }}", red, green, blue);
    gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()), nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The window holds the one reference from here on.
    g_object_set_data_full(G_OBJECT(window), ground_provider_key, provider, g_object_unref);
}

void draw_without_layers(WebKitSettings* settings) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace kelvoranth::app
