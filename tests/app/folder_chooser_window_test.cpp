// The folder chooser the page opens, in the real window under a virtual
// display: GTK's own dialog (no desktop portal here) opens on a folder, not
// on Recent, and answers the folder chosen in it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>

#include "launcher_window.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

// The file chooser dialog this process shows, or null.
GtkWidget* shown_chooser() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(window)) found = window;
    }
    g_list_free(toplevels);
    return found;
}

std::string current_folder(GtkWidget* chooser) {
    const std::unique_ptr<gchar, decltype(&g_free)> folder(
        gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser)), &g_free);
    return folder ? std::string(folder.get()) : std::string("none (Recent)");
}

using FolderChooserWindow = LauncherWindowTest;

TEST_F(FolderChooserWindow, OpensOnTheHomeFolderAndAnswersTheFolderChosen) {
    const fs::path chosen = root() / "Games";
    fs::create_directories(chosen);
    ASSERT_EQ(in_page("window.__kvAnswer = null; window.kelvoranth.invoke('dialog.open', { title: 'Pick a folder',"
                      " directory: true, multiple: false }).then((p) => { window.__kvAnswer = JSON.stringify(p); });"
                      " return 'asked';"),
              answer_of("asked"));
    GtkWidget* chooser = nullptr;
    ASSERT_TRUE(spin_until([&] { return (chooser = shown_chooser()) != nullptr; }, 30s)) << "no chooser came up";
    // The dialog loads its first folder after it is shown; on Recent it has none.
    const std::string home = g_get_home_dir();
    EXPECT_TRUE(spin_until([&] { return current_folder(chooser) == home; }, 20s)) << current_folder(chooser);

    // Into the folder, as a player goes there, then Select.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), chosen.c_str());
    ASSERT_TRUE(spin_until([&] { return current_folder(chooser) == chosen.string(); }, 30s)) << current_folder(chooser);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    const std::string expected = answer_of(R"(\")" + chosen.string() + R"(\")");
    EXPECT_EQ(wait_for("return window.__kvAnswer ?? 'none';", expected, 30s), expected);
}

}  // namespace
}  // namespace kelvoranth::app
