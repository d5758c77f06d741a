// The open window's side of one window per data folder: a later start's
// request brings the window forward. Main thread.
#include <glib-unix.h>

#include "app/shell_native_gtk.h"
#include "app/window_front.h"

namespace kelvoranth::app {
namespace {

gboolean on_front_request(gint socket, GIOCondition, gpointer data) {
    auto& native = *static_cast<Shell::Native*>(data);
    answer_front_request(socket, [&native] {
        // While the launcher updates itself the updater window is the one
        // the player is in.
        if (WebWindow* updater = native.find_window("updater")) {
            gtk_window_deiconify(GTK_WINDOW(updater->window));
            gtk_window_present(GTK_WINDOW(updater->window));
            return;
        }
        show_main_window(native);
    });
    return G_SOURCE_CONTINUE;
}

}  // namespace

void watch_front_requests(Shell::Native& native) {
    if (native.options.front_requests < 0) return;
    native.front_requests.id = g_unix_fd_add(native.options.front_requests, G_IO_IN, on_front_request, &native);
}

}  // namespace kelvoranth::app
