// bare_web_window: the yardstick for the launcher window's cost, a plain
// GTK window with a WebKitGTK view and nothing of ours, showing a still page
// of 2,000 table rows at the launcher window's size; or, given an address,
// that page (the built page on its browser mock: the page's own cost, apart
// from the launcher's process and settings). With a script file as well, its
// text runs as the body of an async page function once the page has loaded
// (bench/window-cost's scripted use), its answer printed on standard output.
//
//   bare_web_window [address [script file]]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string two_thousand_rows() {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
        "body{margin:0;font:14px sans-serif;background:#0c0b10;color:#f4f3f6}"
        "td{padding:4px 8px;border-bottom:1px solid #333}</style></head><body><table>";
    for (int row = 1; row <= 2000; ++row) {
        const std::string n = std::to_string(row);
        page += "<tr><td>" + n + "</td><td>Project " + n + "</td><td>owner/name-" + n + "</td><td>Installed</td></tr>";
    }
    return page + "</table></body></html>";
}

std::string script_body;

void on_answer(GObject* view, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value != nullptr) {
        char* text = jsc_value_to_json(value, 0);
        std::printf("window script: %s\n", text != nullptr ? text : "undefined");
        g_free(text);
        g_object_unref(value);
    } else {
        std::printf("window script: failed: %s\n", error != nullptr ? error->message : "?");
        g_clear_error(&error);
    }
    std::fflush(stdout);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED || script_body.empty()) return;
    std::string body = std::move(script_body);
    script_body.clear();
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, on_answer, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1360, 860);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    if (argc > 2) {
        std::ifstream in(argv[2]);
        script_body.assign(std::istreambuf_iterator<char>(in), {});
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    }
    if (argc > 1)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    else
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), two_thousand_rows().c_str(), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
