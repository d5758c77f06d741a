// bare_web_window: the yardstick for the launcher window's cost, a plain
// GTK window with a WebKitGTK view and nothing of ours, showing a still page
// of 2,000 table rows at the launcher window's size; or, given an address,
// that page (the built page on its browser mock: the page's own cost, apart
// from the launcher's process and settings).
//
//   bare_web_window [address]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1360, 860);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    if (argc > 1)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    else
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), two_thousand_rows().c_str(), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
