// The details panel's tabs in the real window under a virtual display, at
// the window's first size: the library scrolled to its end, so the tabs have
// come up to the top, and each tab pressed with the X server's own mouse
// (XTEST), as a player presses it. A tab under the window's drag band would
// never take the press: the band starts a window move instead.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher_window.h"
#include "main_window.h"
#include "maximise_answerer.h"
#include "support/file_text.h"

// After GTK: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kelvoranth::app {
namespace {

using namespace window_testing;

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Where the web view's top-left corner lies on the screen.
std::optional<ScreenPoint> view_origin() {
    GtkWidget* window = main_window();
    if (window == nullptr || gtk_widget_get_window(window) == nullptr) return std::nullopt;
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(window));
    ScreenPoint origin;
    gdk_window_get_origin(gtk_widget_get_window(window), &origin.x, &origin.y);
    int inside_x = 0;
    int inside_y = 0;
    if (!gtk_widget_translate_coordinates(view, window, 0, 0, &inside_x, &inside_y)) return std::nullopt;
    return ScreenPoint{origin.x + inside_x, origin.y + inside_y};
}

class DetailTabsWindow : public LauncherWindowTest {
protected:
    void prepare_data_folder() override {
        kv_test::write_text(data / "settings.json",
                            R"({"notice_accepted": 2, "custom": [{"name": "Demo", "repo": "example-owner/demo",)"
                            R"( "gpu": [], "verified": false, "summary": "", "custom": true}]})");
    }

    // Clicks of the first button there, made by the X server: `count` in a row
    // make a double click. The last press is held until the page has seen it and
    // answered a call after it: a press on a drag region has by then asked the
    // window to follow the pointer, as a player's slower hand gives it time to.
    void click_on_screen(ScreenPoint point, int count = 1) {
        const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
        ASSERT_NE(display, nullptr);
        const std::string presses = "return String(window.__kvPresses ?? 0);";
        const int before = std::stoi(in_page(presses).substr(1));
        ASSERT_TRUE(XTestFakeMotionEvent(display.get(), -1, point.x, point.y, CurrentTime));
        for (int press = 0; press < count; ++press) {
            if (press > 0) {
                ASSERT_TRUE(XTestFakeButtonEvent(display.get(), 1, False, CurrentTime));
            }
            ASSERT_TRUE(XTestFakeButtonEvent(display.get(), 1, True, CurrentTime));
        }
        XSync(display.get(), False);
        const std::string seen = answer_of(std::to_string(before + count));
        EXPECT_TRUE(spin_until([&] { return in_page(presses) == seen; }, 10s)) << "the page saw no press";
        ASSERT_TRUE(XTestFakeButtonEvent(display.get(), 1, False, CurrentTime));
        XSync(display.get(), False);
    }
};

TEST_F(DetailTabsWindow, EachTabTakesAClickWhileTheTabsStickAtTheTop) {
    ASSERT_EQ(wait_for("return String(!!document.getElementById('library-tab-overview'));", answer_of("true")),
              answer_of("true"))
        << body_text();
    // A window manager's answer to a maximise request, which a bare display lacks.
    auto answerer = testing::MaximiseAnswerer::start();
    ASSERT_TRUE(answerer) << answerer.error();
    // Counted in the capture phase, before any handler of the page can stop it; the
    // clicks in a row of the last press, as the engine counts them.
    ASSERT_EQ(in_page("window.__kvPresses = 0; window.__kvDetail = 0; document.addEventListener('mousedown', (e) => "
                      "{ window.__kvPresses++; window.__kvDetail = e.detail; }, true); return 'ok';"),
              answer_of("ok"));
    // To the end of the column, as far as the wheel goes: the panel's own top at the
    // top of the window, or past it.
    const std::string scrolled = R"(
const column = document.querySelector('[data-testid=library-screen] > div.overflow-y-auto');
column.scrollTop = column.scrollHeight;
const panel = document.getElementById('library-tab-panel').parentElement;
return String(column.scrollTop > 0 && column.scrollTop >= panel.offsetTop);)";
    ASSERT_EQ(wait_for(scrolled, answer_of("true")), answer_of("true")) << body_text();

    const std::optional<ScreenPoint> origin = view_origin();
    ASSERT_TRUE(origin.has_value()) << "the main window is not shown";
    const std::string window_size = in_page("return `${innerWidth}x${innerHeight}`;");
    EXPECT_EQ(window_size, answer_of("1360x860")) << "not the window's first size";

    constexpr std::array<std::string_view, 6> tabs{"overview", "graphics", "launch", "changes", "notes", "activity"};
    // The other tabs first, the first one last: each press must change the open tab.
    for (const std::string_view tab : {tabs[1], tabs[2], tabs[3], tabs[4], tabs[5], tabs[0]}) {
        SCOPED_TRACE(std::string(tab));
        const std::string id = "library-tab-" + std::string(tab);
        // The tab's centre, in the view's pixels, once the strip stands still at the top.
        const std::string centre = R"(
const tab = document.getElementById(')" +
                                   id + R"(');
const box = tab.getBoundingClientRect();
const r = devicePixelRatio;
return `${Math.round((box.left + box.width / 2) * r)},${Math.round((box.top + box.height / 2) * r)},${Math.round(box.top)}`;)";
        const std::string answer = in_page(centre);
        int x = 0;
        int y = 0;
        int top = 0;
        ASSERT_EQ(std::sscanf(answer.c_str(), "\"%d,%d,%d\"", &x, &y, &top), 3) << answer;
        // The strip is at the top of the column: at most its own height below the band.
        EXPECT_LT(top, 140) << "the tabs did not come up to the top";
        click_on_screen(ScreenPoint{origin->x + x, origin->y + y});
        const std::string selected = "return document.getElementById('" + id + "').getAttribute('aria-selected');";
        EXPECT_EQ(wait_for(selected, answer_of("true"), 10s), answer_of("true"));
        // Not moved: a drag the press started would have taken the window with the pointer.
        const std::optional<ScreenPoint> now = view_origin();
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->x, origin->x);
        EXPECT_EQ(now->y, origin->y);
    }
    save_picture("detail-tabs-at-the-top.png");

    // A double click on a tab opens it, and never maximises the window as one on the band does.
    const std::string graphics = R"(
const box = document.getElementById('library-tab-graphics').getBoundingClientRect();
return `${Math.round((box.left + box.width / 2) * devicePixelRatio)},${Math.round((box.top + box.height / 2) * devicePixelRatio)}`;)";
    int x = 0;
    int y = 0;
    ASSERT_EQ(std::sscanf(in_page(graphics).c_str(), "\"%d,%d\"", &x, &y), 2);
    click_on_screen(ScreenPoint{origin->x + x, origin->y + y}, 2);
    EXPECT_EQ(in_page("return String(window.__kvDetail);"), answer_of("2")) << "not read as a double click";
    EXPECT_EQ(wait_for("return document.getElementById('library-tab-graphics').getAttribute('aria-selected');",
                       answer_of("true"), 10s),
              answer_of("true"));
    // The page's size after the maximise the band would have asked for has had its round trip.
    spin_until([] { return false; }, 1s);
    EXPECT_EQ(in_page("return `${innerWidth}x${innerHeight}`;"), window_size);
}

}  // namespace
}  // namespace kelvoranth::app
