// Tab round the whole library in the real window under a virtual display,
// pressed with the X server's own keyboard (XTEST) as a player presses it:
// every stop of the cycle is an element of the page drawn with a ring. The
// window has nothing but the page, so a stop with nothing of the page
// focused is a press the player makes and sees nothing for.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher_window.h"
#include "main_window.h"
#include "support/file_text.h"

// After GTK: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace kelvoranth::app {
namespace {

using namespace window_testing;

// The focused element as the player sees it: what it is, its name, and
// whether it is drawn with a ring; "nothing of the page" when the focus is
// on the page's body or has left the page.
constexpr std::string_view focus_stop = R"(
const e = document.activeElement;
if (!e || e === document.body || e === document.documentElement || !document.hasFocus()) return 'nothing of the page';
const s = getComputedStyle(e);
const ring = (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0) || s.boxShadow !== 'none';
const name = (e.getAttribute('aria-label') ?? e.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 40);
return `${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} "${name}"${ring ? '' : ' without a ring'}`;)";

class TabCycleWindow : public LauncherWindowTest {
protected:
    void prepare_data_folder() override {
        kv_test::write_text(data / "settings.json",
                            R"({"notice_accepted": 2, "custom": [{"name": "Demo", "repo": "example-owner/demo",)"
                            R"( "gpu": [], "verified": false, "summary": "", "custom": true}]})");
    }

    static gboolean count_key(GtkWidget*, GdkEvent*, gpointer presses) {
        ++*static_cast<int*>(presses);
        return FALSE;
    }

    // One press of Tab by the X server, waited for until GTK has handed it
    // on and the page has answered a call made after it.
    std::string press_tab(Display* display, int& presses) {
        const int before = presses;
        const KeyCode tab = XKeysymToKeycode(display, XK_Tab);
        EXPECT_TRUE(XTestFakeKeyEvent(display, tab, True, CurrentTime));
        EXPECT_TRUE(XTestFakeKeyEvent(display, tab, False, CurrentTime));
        XSync(display, False);
        EXPECT_TRUE(spin_until([&] { return presses > before; }, 20s)) << "GTK saw no key";
        return in_page(std::string(focus_stop));
    }
};

TEST_F(TabCycleWindow, EveryStopRoundTheLibraryIsAnElementWithARing) {
    ASSERT_EQ(wait_for("return String(!!document.getElementById('library-tab-overview'));", answer_of("true")),
              answer_of("true"))
        << body_text();
    GtkWidget* window = main_window();
    ASSERT_NE(window, nullptr);
    int presses = 0;
    g_signal_connect(window, "key-press-event", G_CALLBACK(count_key), &presses);
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    ASSERT_NE(display, nullptr);
    // No window manager gives a bare display's window the keyboard: the test does.
    XSetInputFocus(display.get(), gdk_x11_window_get_xid(gtk_widget_get_window(window)), RevertToParent, CurrentTime);
    XSync(display.get(), False);
    gtk_widget_grab_focus(gtk_bin_get_child(GTK_BIN(window)));
    ASSERT_TRUE(spin_until([&] { return gtk_window_is_active(GTK_WINDOW(window)) == TRUE; }, 20s));

    // Round the window twice, from the first stop back to it.
    std::vector<std::string> stops;
    const std::string first = press_tab(display.get(), presses);
    ASSERT_NE(first, answer_of("nothing of the page")) << "the first Tab reached nothing of the page";
    stops.push_back(first);
    int rounds = 0;
    for (int press = 0; press < 120 && rounds < 2; ++press) {
        stops.push_back(press_tab(display.get(), presses));
        if (stops.back() == first) ++rounds;
    }
    std::string walk;
    std::vector<std::string> unseen;
    for (const std::string& stop : stops) {
        walk += "  " + stop + "\n";
        // The page's answers are JSON strings, quotes and all.
        if (stop == answer_of("nothing of the page") || stop.ends_with("without a ring\"")) unseen.push_back(stop);
    }
    EXPECT_EQ(rounds, 2) << "Tab never came round to the first stop again:\n" << walk;
    EXPECT_EQ(unseen, std::vector<std::string>{}) << "the stops, twice round:\n" << walk;
}

}  // namespace
}  // namespace kelvoranth::app
