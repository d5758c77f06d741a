// The launch splash for real: the launcher's shell under a virtual display,
// a play job through the real runner whose "game" is a small program of ours
// (fake_game.cpp) that shows a 640×480 window after two seconds, and a game
// folder whose MicrosoftGame.Config names a PNG. The splash covers the
// screen while the game starts, goes once the game's window has been up,
// and the scheme then has no picture to serve. Screenshots of the whole X
// screen are saved beside the test binary.
#include <cairo.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/app_context.h"
#include "app/gtk_handles.h"
#include "app/launch_splash.h"
#include "app/page_calls.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "app/splash_state.h"
#include "platform/game_window.h"
#include "play/play_bench.h"
#include "support/virtual_display.h"

// Last: Xlib's macros (None, True, Status) would change the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kelvoranth::app {
namespace {

using namespace std::chrono_literals;
using window_testing::spin_until;

struct Rgb {
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

constexpr Rgb splash_colour{0x1E, 0x90, 0xC8};  // BackgroundColor="#1E90C8"
constexpr Rgb picture_colour{0xF0, 0x80, 0x20};
constexpr Rgb game_colour{0x2E, 0x8B, 0x57};  // fake_game.cpp's window

// The whole X screen as the player sees it.
class ScreenPicture {
public:
    ScreenPicture() {
        GdkWindow* root = gdk_get_default_root_window();
        pixbuf_.reset(gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
    }
    [[nodiscard]] bool taken() const { return pixbuf_ != nullptr; }
    [[nodiscard]] Rgb at(int x, int y) const {
        const guchar* pixel = gdk_pixbuf_get_pixels(pixbuf_.get()) + y * gdk_pixbuf_get_rowstride(pixbuf_.get()) +
                              x * gdk_pixbuf_get_n_channels(pixbuf_.get());
        return {pixel[0], pixel[1], pixel[2]};
    }
    [[nodiscard]] int width() const { return gdk_pixbuf_get_width(pixbuf_.get()); }
    [[nodiscard]] int height() const { return gdk_pixbuf_get_height(pixbuf_.get()); }
    void save(const std::string& name) const {
        const std::string path = (std::filesystem::current_path() / name).string();
        ASSERT_TRUE(gdk_pixbuf_save(pixbuf_.get(), path.c_str(), "png", nullptr, nullptr));
        std::printf("screen picture: %s\n", path.c_str());
    }

private:
    std::unique_ptr<GdkPixbuf, FreeWith<g_object_unref>> pixbuf_;
};

// The splash window, found as any toplevel of this process is: by its role.
GtkWidget* splash_window() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        const char* role = gtk_window_get_role(GTK_WINDOW(item->data));
        if (role != nullptr && std::string_view(role) == "splash") found = GTK_WIDGET(item->data);
    }
    g_list_free(toplevels);
    return found;
}

WebKitWebView* view_of(GtkWidget* window) { return WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(window))); }

// The splash record as the splash thread left it, for a failure's message.
std::string splash_record_text() {
    auto held = splash_state().record.lock();
    if (!held) return "the splash record is broken";
    const SplashRecord& record = **held;
    return "record generation " + std::to_string(record.generation) + (record.picture ? ", a picture" : ", no picture") +
           (record.closed ? ", closed" : ", open") + (splash_state().dismissed.load() ? ", dismissed" : "");
}

// An async function body's result in a web view, as JSON text.
std::string call_async(WebKitWebView* view, const std::string& body) {
    using Answer = std::shared_ptr<std::optional<std::string>>;
    auto answer = std::make_shared<std::optional<std::string>>();
    auto box = std::make_unique<Answer>(answer);  // the callback owns it from the call on
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Answer> owned(static_cast<Answer*>(data));
            GError* raw = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            GCharPtr text(value ? jsc_value_to_json(value.get(), 0) : nullptr);
            **owned = error ? "<failed> " + std::string(error->message) : std::string(text ? text.get() : "");
        },
        box.release());
    spin_until([&] { return answer->has_value(); }, 30s);
    return answer->value_or("<no answer>");
}

// An expression's value in a web view, as JSON text.
std::string evaluate(WebKitWebView* view, const std::string& expression) {
    return call_async(view, "return (" + expression + ");");
}

// "status | Content-Type | Cache-Control" of a request for `path`, made by a
// page of the splash's own origin in a web view of the shell's web context
// (where the scheme lives): what the splash page itself gets.
std::string fetch_from_splash_origin(WebKitWebContext* web_context, const std::string& path) {
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, nullptr));
    g_object_ref_sink(view);
    bool loaded = false;
    const gulong handler =
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                         }),
                         &loaded);
    // A path the scheme does not serve: an empty page of that origin.
    webkit_web_view_load_uri(view, "kvosplash://localhost/probe");
    spin_until([&] { return loaded; }, 30s);
    g_signal_handler_disconnect(view, handler);
    const std::string answer = call_async(
        view, "const r = await fetch('" + path +
                  "'); return [r.status, r.headers.get('Content-Type'), r.headers.get('Cache-Control')].join(' | ');");
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
    return answer;
}

// A press of the first mouse button there, made by the X server itself as
// a player's mouse would (XTEST).
void press_on_screen(int x, int y) {
    const std::unique_ptr<Display, FreeWith<XCloseDisplay>> display(XOpenDisplay(nullptr));
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(XTestFakeMotionEvent(display.get(), -1, x, y, CurrentTime));
    ASSERT_TRUE(XTestFakeButtonEvent(display.get(), 1, True, CurrentTime));
    ASSERT_TRUE(XTestFakeButtonEvent(display.get(), 1, False, CurrentTime));
    XSync(display.get(), False);
}

// A 16:9 picture of one colour, as a game's splash art would be drawn.
void write_picture(const std::filesystem::path& png) {
    std::filesystem::create_directories(png.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 180);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, picture_colour.red / 255.0, picture_colour.green / 255.0, picture_colour.blue / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

class SplashWindowTest : public play::testing_support::PlayTest {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
        data_ = std::filesystem::current_path() / ("splash-window-data-" + std::to_string(::getpid()));
        context_ = std::make_unique<AppContext>(build_app_context(embedded_page()));
        ShellOptions options;
        options.data_folder = data_;
        // One shell for the process: the first fills the splash's handle slot.
        auto opened = Shell::open(*context_, std::move(options));
        ASSERT_TRUE(opened) << opened.error();
        shell_ = std::move(*opened);
        ASSERT_TRUE(spin_until([] { return shell_->page_loaded(); }, 60s));
    }
    static void TearDownTestSuite() {
        shell_.reset();
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
    }

    void SetUp() override {
        ASSERT_TRUE(shell_);
        ASSERT_TRUE(platform::game_window_lookup_available());
        play::testing_support::write_text(game() / "MicrosoftGame.Config",
                                          R"(<?xml version="1.0" encoding="utf-8"?>
<Game configVersion="1"><ShellVisuals DefaultDisplayName="Fake" SplashScreenImage="Art\Splash.PNG" BackgroundColor="#1E90C8"/></Game>)");
        write_picture(game() / "Art" / "Splash.PNG");
        // The runtime's run starts the fake game in its own place, so the
        // process the runner started is the game's.
        std::string runtime(play::testing_support::fake_runtime);
        // The fake runtime's whole `run)` arm, up to its ";;", gives way.
        const std::size_t at = runtime.find("\n  run) ") + 1;
        ASSERT_NE(at, 0U);
        const std::size_t end = runtime.find(";;", at);
        ASSERT_NE(end, std::string::npos);
        runtime.replace(at, end + 2 - at, "  run) exec '" + std::string(KV_FAKE_GAME) + "' '" + hold().string() + "' ;;");
        play::testing_support::write_text(program(), runtime);
        add_launch_splash(services());
    }

    void TearDown() override {
        if (running_) {
            stop(running_);
            (void)wait(running_);
        }
        // A splash still up belongs to this test alone.
        if (GtkWidget* left = splash_window()) gtk_widget_destroy(left);
    }

    std::filesystem::path hold() const { return beside("hold-game"); }

    // Turns the loop until the splash window is gone; false after `limit`.
    static bool splash_gone(std::chrono::seconds limit = 60s) {
        return spin_until([] { return splash_window() == nullptr; }, limit);
    }

    static WebKitWebContext* shell_web_context() {
        GList* toplevels = gtk_window_list_toplevels();
        WebKitWebContext* found = nullptr;
        for (GList* item = toplevels; item != nullptr; item = item->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
            if (child != nullptr && WEBKIT_IS_WEB_VIEW(child) && item->data != splash_window())
                found = webkit_web_view_get_context(WEBKIT_WEB_VIEW(child));
        }
        g_list_free(toplevels);
        return found;
    }

    // Turns the loop until the splash window is up and `expression` has the
    // value `wanted` (as JSON) in its page; the window, or nullptr with what
    // was seen last reported as a failure.
    GtkWidget* splash_showing(const std::string& expression, const std::string& wanted) {
        GtkWidget* splash = nullptr;
        std::string seen;
        const std::string done = expression + " is " + wanted;
        const bool shown = spin_until(
            [&] {
                splash = splash_window();
                seen = splash == nullptr                ? "no splash window"
                       : !gtk_widget_get_mapped(splash) ? "a splash window not mapped"
                                                        : expression + " is " + evaluate(view_of(splash), expression);
                return seen == done;
            },
            60s);
        if (shown) return splash;
        ADD_FAILURE() << "the splash did not come up: " << seen << "; " << splash_record_text() << "; " << job_text();
        return nullptr;
    }

    // The play job as the test sees it, for a failure's message.
    std::string job_text() const {
        auto held = running_->lock();
        if (!held) return "the job record is broken";
        const jobs::Job& job = **held;
        std::string text = std::string(job.running ? "the job runs" : "the job ended") +
                           (job.failed ? ", failed" : "") + ", stage \"" + job.stage + "\"" +
                           (job.pid ? ", pid " + std::to_string(*job.pid) : ", no pid");
        const std::size_t from = job.log.size() > 6 ? job.log.size() - 6 : 0;
        for (std::size_t line = from; line < job.log.size(); ++line) text.append("\n  ").append(job.log[line]);
        return text;
    }

    std::optional<std::uint32_t> game_pid() {
        const std::optional<pid_t> pid = (*running_->lock())->pid;
        return pid ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*pid)) : std::nullopt;
    }

    static inline std::filesystem::path data_;
    static inline std::unique_ptr<AppContext> context_;
    static inline std::unique_ptr<Shell> shell_;
    jobs::SharedJob running_;
};

TEST_F(SplashWindowTest, CoversTheScreenUntilTheGamesWindowHasBeenUp) {
    play::testing_support::write_text(hold(), "");
    running_ = start_play();

    // Shown, faded in over the whole screen, while the game has no window.
    GtkWidget* const splash = splash_showing("getComputedStyle(document.getElementById('s')).opacity", "\"1\"");
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(gtk_window_get_accept_focus(GTK_WINDOW(splash)));
    EXPECT_FALSE(gtk_widget_get_can_focus(GTK_WIDGET(view_of(splash))));
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(splash)));
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(splash)), std::string("Kelvoranth"));

    // The page as the table describes it, read back from WebKit's styles.
    const std::string styles = evaluate(view_of(splash), R"((() => {
      const s = getComputedStyle(document.getElementById('s'));
      const img = getComputedStyle(document.querySelector('#s img'));
      return [document.documentElement.className, s.position, s.transitionDuration, s.transitionTimingFunction,
              img.objectFit, img.transitionDuration, img.transitionTimingFunction,
              getComputedStyle(document.body).cursor].join(' | ');
    })())");
    EXPECT_EQ(styles,
              "\"in | fixed | 0.7s | cubic-bezier(0.33, 0, 0.2, 1) | contain | 2.4s | "
              "cubic-bezier(0.16, 1, 0.3, 1) | none\"");

    spin_until([] { return false; }, 1s);  // let the last frame of the fade-in paint
    const ScreenPicture covered;
    ASSERT_TRUE(covered.taken());
    covered.save("splash-covers-the-screen.png");
    EXPECT_EQ(covered.at(4, 4), splash_colour) << "the letterbox above the 16:9 picture";
    EXPECT_EQ(covered.at(covered.width() - 5, covered.height() - 5), splash_colour);
    EXPECT_EQ(covered.at(covered.width() / 2, covered.height() / 2), picture_colour);
    EXPECT_EQ(covered.at(60, covered.height() / 2), picture_colour) << "the picture spans the width";

    WebKitWebContext* web_context = shell_web_context();
    ASSERT_NE(web_context, nullptr);
    EXPECT_EQ(fetch_from_splash_origin(web_context, "/picture"), "\"200 | image/png | no-store\"");

    // The game shows its window; the splash fades after it has been up.
    std::filesystem::remove(hold());
    ASSERT_TRUE(splash_gone()) << "the splash stayed";
    const std::optional<std::uint32_t> pid = game_pid();
    ASSERT_TRUE(pid) << "the game is still running";
    const std::optional<platform::FoundWindow> game_window = platform::largest_window_of_process(*pid);
    ASSERT_TRUE(game_window) << "the splash went before the game's window came";
    EXPECT_EQ(game_window->area, 640 * 480);
    {
        auto record = *splash_state().record.lock();
        EXPECT_FALSE(record->picture);
        EXPECT_TRUE(record->closed);
    }

    spin_until([] { return false; }, 1s);
    const ScreenPicture after;
    ASSERT_TRUE(after.taken());
    after.save("splash-gone-game-shown.png");
    EXPECT_EQ(after.at(after.width() / 2, after.height() / 2), game_colour);
    EXPECT_NE(after.at(4, 4), splash_colour);

    EXPECT_EQ(fetch_from_splash_origin(web_context, "/picture"), "\"404 | text/plain | no-store\"");
}

// A press anywhere on the splash ends it though the game never shows a window.
TEST_F(SplashWindowTest, APressOnTheSplashDismissesIt) {
    play::testing_support::write_text(hold(), "");
    running_ = start_play();
    ASSERT_NE(splash_showing("document.documentElement.classList.contains('in')", "true"), nullptr);
    press_on_screen(800, 500);
    ASSERT_TRUE(splash_gone()) << "the press did not dismiss the splash";
    EXPECT_TRUE(std::filesystem::exists(hold())) << "the game was still held: no window of its ended the splash";
    EXPECT_TRUE(game_pid()) << "the game is still running";
}

// With full screen chosen, the fitting makes the game's window borderless
// over the whole screen; the splash goes once it has been up.
TEST_F(SplashWindowTest, WithFullScreenTheGamesWindowIsFittedAndTheSplashGoes) {
    settings.fullscreen = true;
    play::testing_support::write_text(hold(), "");
    running_ = start_play();
    ASSERT_TRUE(spin_until([] { return splash_window() != nullptr; }, 60s))
        << "the splash did not come up: " << splash_record_text() << "; " << job_text();
    std::filesystem::remove(hold());
    ASSERT_TRUE(splash_gone()) << "the splash stayed";
    const std::optional<std::uint32_t> pid = game_pid();
    ASSERT_TRUE(pid);
    std::optional<platform::FoundWindow> game_window;
    ASSERT_TRUE(spin_until(
        [&] {
            game_window = platform::largest_window_of_process(*pid);
            return game_window && game_window->area == 1600 * 1000;
        },
        30s))
        << "the game's window was not fitted to the screen";
    EXPECT_FALSE(platform::system_game_windows().has_caption(game_window->window));

    spin_until([] { return false; }, 1s);
    const ScreenPicture fitted;
    ASSERT_TRUE(fitted.taken());
    fitted.save("splash-gone-game-fitted.png");
    EXPECT_EQ(fitted.at(4, 4), game_colour);
}

}  // namespace
}  // namespace kelvoranth::app
