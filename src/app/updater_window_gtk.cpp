// The updater window and what the shell does with an action's window
// request. Main thread.

#include "app/shell_native_gtk.h"

namespace kelvoranth::app {
namespace {

constexpr std::string_view updater_label = "updater";

// A small frameless window of its own; the page draws its drag region and
// its close button.
WindowConfig updater_window_config(const AppContext& context) {
    WindowConfig config;
    config.label = std::string(updater_label);
    config.title = context.config.product_name;
    config.width = 460;
    config.height = 280;
    config.min_width = 0;
    config.min_height = 0;
    config.decorated = false;
    config.transparent = false;
    config.resizable = false;
    config.background_rgba = 0x0B0910FF;
    return config;
}

void bring_to_front(GtkWidget* window) {
    gtk_window_deiconify(GTK_WINDOW(window));
    gtk_window_present(GTK_WINDOW(window));
}

void open_updater_window(Shell::Native& native) {
    if (native.updater) {
        if (native.updater->window != nullptr) bring_to_front(native.updater->window);
        return;
    }
    const WindowConfig config = updater_window_config(*native.context);
    native.updater = build_web_window(native, config);
    GtkWindow* window = GTK_WINDOW(native.updater->window);
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    load_page(*native.updater, config.page);
    gtk_widget_show_all(native.updater->window);
    gtk_window_present(window);
    if (native.main && native.main->window != nullptr) gtk_widget_hide(native.main->window);
}

}  // namespace

void show_main_window(Shell::Native& native) {
    if (!native.main || native.main->window == nullptr) return;
    gtk_widget_show(native.main->window);
    bring_to_front(native.main->window);
}

void act_on_window_request(Shell::Native& native, WindowRequest request) {
    if (native.quitting) return;
    switch (request) {
        case WindowRequest::open_updater: open_updater_window(native); return;
        case WindowRequest::show_main:
            show_main_window(native);
            if (native.updater && native.updater->window != nullptr) gtk_widget_destroy(native.updater->window);
            return;
        case WindowRequest::exit_for_update:
            // The new version is already starting: end without bringing the
            // main window back.
            native.exiting_for_update = true;
            if (gtk_main_level() > 0) gtk_main_quit();
            return;
    }
}

}  // namespace kelvoranth::app
