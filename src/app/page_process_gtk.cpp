// The page's process (WebKit's web process) can end under a window: a crash,
// its memory limit, a graphics driver. The window then loads its page again,
// a few times, and past that shows a sentence instead of a page that never
// comes back.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/link_policy.h"
#include "app/shell_native_gtk.h"

namespace kelvoranth::app {
namespace {

std::string_view termination_reason(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "it crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "it went over its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "it was ended on request";
    }
    return "for an unknown reason";
}

// The sentence takes the view's place in the window. The view stays alive
// outside it, its handlers gone, so the shell's later calls on it are harmless.
void show_page_stopped(WebWindow& web) {
    g_signal_handlers_disconnect_by_data(web.view, &web);
    web.stopped_view = retain(web.view);
    gtk_container_remove(GTK_CONTAINER(web.window), GTK_WIDGET(web.view));
    GtkWidget* label = gtk_label_new(std::string(page_stopped_sentence).c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_widget_set_margin_start(label, 24);
    gtk_widget_set_margin_end(label, 24);
    gtk_container_add(GTK_CONTAINER(web.window), label);
    gtk_widget_show(label);
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    // Events wait in the queue until the new page has loaded.
    web->loaded = false;
    if (web->shell->quitting || web->page_stopped) return;
    const std::string_view why = termination_reason(reason);
    if (!web->restarts.allow(std::chrono::steady_clock::now())) {
        std::fprintf(stderr, "%s\n", page_stopped_line(why, web->restarts).c_str());
        web->page_stopped = true;
        web->queued_scripts.clear();
        show_page_stopped(*web);
        return;
    }
    std::fprintf(stderr, "%s\n", page_reload_line(why, web->restarts).c_str());
    // The address the page was at, when it is still one of ours.
    const char* current = webkit_web_view_get_uri(view);
    const std::string address = current != nullptr && is_own_page_address(current) ? current : web->start_address;
    webkit_web_view_load_uri(view, address.c_str());
}

}  // namespace

void watch_page_process(WebWindow& web) {
    g_signal_connect(web.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &web);
}

}  // namespace kelvoranth::app
