// The real shell under a virtual display: the embedded page, the command
// channel from page to handler and back, events, the grant check and the
// navigation lock, driven through scripts evaluated in the page.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "actions/dispatch.h"
#include "app/app_context.h"
#include "app/background_loops.h"
#include "app/command_sink.h"
#include "app/launcher_sink.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "platform/env.h"
#include "support/virtual_display.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

// Answers `log` with a fixed page and records what reached it; the thread
// check proves commands run off the GTK thread.
class RecordingSink final : public CommandSink {
public:
    std::thread::id gtk_thread = std::this_thread::get_id();
    std::mutex mutex;
    std::uint64_t last_from = 0;
    std::optional<std::string> last_repo;
    bool ran_on_gtk_thread = false;

    CommandResult act(const json::Value&, const WindowRequests&) override {
        return std::unexpected(std::string(act_unavailable));
    }
    CommandResult snapshot() override { return std::unexpected(std::string(snapshot_unavailable)); }
    CommandResult log(std::uint64_t from, const std::optional<std::string>& repo) override {
        std::lock_guard lock(mutex);
        last_from = from;
        last_repo = repo;
        ran_on_gtk_thread = std::this_thread::get_id() == gtk_thread;
        return std::string(R"({"from":3,"lines":["built"],"omitted":0})");
    }
};

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
    }
    void SetUp() override {
        // A folder of each test's own: WebKit's helper processes may still be
        // writing into the previous one after its window has closed.
        static int tests_run = 0;
        data = fs::current_path() / ("window-data-" + std::to_string(getpid()) + "-" + std::to_string(++tests_run));
        remove_quietly(data);
        context = build_app_context(embedded_page());
        sink = std::make_shared<RecordingSink>();
        auto opened = Shell::open(context, ShellOptions{command_sink(), nullptr, data});
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        ASSERT_TRUE(spin_until([&] { return shell->page_loaded(); })) << "the page did not load";
    }
    virtual std::shared_ptr<CommandSink> command_sink() { return sink; }

    void TearDown() override {
        shell.reset();
        remove_quietly(data);
    }

    // Cleaning up after a test is no part of what it checks; a folder still
    // being written by a helper process that is ending stays behind.
    static void remove_quietly(const fs::path& folder) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    bool spin_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The page-side result of an async function body, as JSON text.
    std::string in_page(const std::string& body) {
        std::optional<std::string> answer = try_in_page(body, std::chrono::seconds(30));
        EXPECT_TRUE(answer.has_value()) << body;
        return answer.value_or("<no answer>");
    }

    // The same, or none when no answer came in time (a call made while the
    // page navigates may be answered late or never). The result lives on the
    // heap, so a late answer lands in storage its callback still holds.
    std::optional<std::string> try_in_page(const std::string& body, std::chrono::seconds limit) {
        auto result = std::make_shared<std::optional<std::expected<std::string, std::string>>>();
        shell->call_page_function(body, [result](std::expected<std::string, std::string> r) { *result = std::move(r); });
        if (!spin_until([&] { return result->has_value(); }, limit)) return std::nullopt;
        return (*result)->has_value() ? ***result : "<exception> " + (*result)->error();
    }

    // What `invoke` settles with: {"ok":value} or {"error":text}.
    std::string invoke(const std::string& command, const std::string& args_json) {
        // Stringified in the page, so the key order checked is the page's own.
        const std::string text = in_page("try { return JSON.stringify({ok: await window.kelvoranth.invoke(" + command +
                                         ", " + args_json + ")}); } catch (e) { return JSON.stringify({error: e}); }");
        auto value = json::parse_text(text);
        return value && value->if_string() ? *value->if_string() : text;
    }

    fs::path data;
    AppContext context;
    std::shared_ptr<RecordingSink> sink;
    std::unique_ptr<Shell> shell;
};

TEST_F(Window, ShowsTheEmbeddedPageUnderItsPolicy) {
    EXPECT_EQ(in_page("return document.title;"), "\"Kelvoranth\"");
    EXPECT_EQ(in_page("return location.origin;"), "\"kelvoranth://localhost\"");
    // The page script ran under the policy and rendered into #root.
    EXPECT_TRUE(
        spin_until([&] { return in_page("return document.getElementById('root').childElementCount > 0;") == "true"; }));
    // The style sheet loaded from our origin and applies.
    EXPECT_TRUE(spin_until(
        [&] { return in_page("return getComputedStyle(document.querySelector('main')).display;") == "\"flex\""; },
        std::chrono::seconds(5)))
        << "the style sheet did not apply";
    const fs::path picture = fs::current_path() / "window-test-page.png";
    std::optional<bool> saved;
    spin_until([] { return false; }, std::chrono::seconds(1));  // let it paint
    shell->save_snapshot(picture, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(spin_until([&] { return saved.has_value(); }));
    EXPECT_TRUE(*saved);
    std::printf("page picture: %s\n", picture.c_str());
}

// The main window and its web view, found as a player's desktop sees them.
struct PageWindow {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
};

PageWindow shown_page_window() {
    PageWindow found;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        if (gtk_widget_get_visible(widget) && child != nullptr && WEBKIT_IS_WEB_VIEW(child))
            found = {widget, WEBKIT_WEB_VIEW(child)};
    }
    g_list_free(toplevels);
    return found;
}

// Red, green and blue as 0..255, of a colour GTK or WebKit holds.
std::array<int, 3> channels(const GdkRGBA& colour) {
    return {static_cast<int>(colour.red * 255 + 0.5), static_cast<int>(colour.green * 255 + 0.5),
            static_cast<int>(colour.blue * 255 + 0.5)};
}

std::array<int, 3> window_ground(GtkWidget* window) {
    GdkRGBA* colour = nullptr;
    gtk_style_context_get(gtk_widget_get_style_context(window), GTK_STATE_FLAG_NORMAL, "background-color", &colour,
                          nullptr);
    const std::array<int, 3> result = colour ? channels(*colour) : std::array<int, 3>{-1, -1, -1};
    gdk_rgba_free(colour);
    return result;
}

std::array<int, 3> view_ground(WebKitWebView* view) {
    GdkRGBA colour{};
    webkit_web_view_get_background_color(view, &colour);
    return channels(colour);
}

// Wherever the page has not painted, the window shows its ground: the page's
// own colour as its look tells it, never the toolkit's white.
TEST_F(Window, WindowAndViewTakeTheGroundOfThePagesLook) {
    const PageWindow page = shown_page_window();
    ASSERT_NE(page.window, nullptr);
    // The page tells its own look once it runs: the dark look's ground.
    const std::array<int, 3> dark_ground{12, 11, 16};
    EXPECT_TRUE(spin_until([&] { return window_ground(page.window) == dark_ground; })) << "the page's look never came";
    EXPECT_EQ(view_ground(page.view), dark_ground);
    for (const std::array<int, 3> tint : {std::array<int, 3>{245, 244, 247}, std::array<int, 3>{12, 10, 18}}) {
        const std::string args = "{dark: " + std::string(tint[0] > 128 ? "false" : "true") + ", glass: true, tint: [" +
                                 std::to_string(tint[0]) + ", " + std::to_string(tint[1]) + ", " +
                                 std::to_string(tint[2]) + "]}";
        ASSERT_EQ(invoke("'window_look'", args), R"({"ok":null})");
        EXPECT_EQ(window_ground(page.window), tint) << args;
        EXPECT_EQ(view_ground(page.view), tint) << args;
    }
}

// A button press or release on the page, as GTK hands it to the view.
void send_button(WebKitWebView* view, GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    GtkWidget* widget = GTK_WIDGET(view);
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->button.button = 1;
    event->button.x = event->button.x_root = 200;
    event->button.y = event->button.y_root = 200;
    event->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget))));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

// A drag the page asks for moves the window only while the button is held:
// one started from a press already let go leaves the window stuck to the
// pointer. With no window manager on the display, GTK moves the window itself
// under a pointer grab, which is what would show a drag began.
TEST_F(Window, NoDragStartsAfterTheButtonIsReleased) {
    const PageWindow page = shown_page_window();
    ASSERT_NE(page.view, nullptr);
    GdkDisplay* display = gtk_widget_get_display(page.window);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    send_button(page.view, GDK_BUTTON_PRESS);
    send_button(page.view, GDK_BUTTON_RELEASE);
    ASSERT_EQ(invoke("'window.start_dragging'", "{}"), R"({"ok":null})");
    EXPECT_FALSE(
        spin_until([&] { return gdk_display_device_is_grabbed(display, pointer) == TRUE; }, std::chrono::seconds(1)))
        << "a drag began after the button was released";
}

TEST_F(Window, CommandReachesTheHandlerOffTheGtkThreadAndItsReplyTheCaller) {
    EXPECT_EQ(invoke("'log'", "{from: 3, repo: 'owner/game'}"), R"({"ok":{"from":3,"lines":["built"],"omitted":0}})");
    std::lock_guard lock(sink->mutex);
    EXPECT_EQ(sink->last_from, 3U);
    EXPECT_EQ(sink->last_repo, "owner/game");
    EXPECT_FALSE(sink->ran_on_gtk_thread);
}

TEST_F(Window, RefusalsReachThePageAsTheirTexts) {
    struct Case {
        std::string command, args, expected;
    };
    const std::vector<Case> cases{
        {"'Snapshot'", "{}", R"({"error":"Command Snapshot not found"})"},
        {"'act'", "{}",
         R"({"error":"invalid args `action` for command `act`: command act missing required key action"})"},
        {"'log'", "{from: -1}",
         R"({"error":"invalid args `from` for command `log`: invalid value: integer `-1`, expected u64"})"},
        {"'snapshot'", "{}", R"({"error":"The launcher's state is not available yet."})"},
        {"'probe_link'", "{link: 'https://example.org/x'}", R"({"error":"Link checks are not available yet."})"},
        {"'window_look'", "{dark: true, glass: true, tint: [12, 10]}",
         R"({"error":"invalid args `tint` for command `window_look`: invalid length 2, expected an array of length 3"})"},
        {"'window_look'", "{dark: true, glass: false, tint: [12, 10, 18]}", R"({"ok":null})"},
        {"'agent_events'", "{from: 7}", R"({"ok":{"from":0,"events":[],"omitted":0}})"},
        // Known to the shell, outside the grant table.
        {"'window.set_size'", "{width: 10, height: 10}",
         R"({"error":"Command window.set_size is not allowed for the window main"})"},
        {"'window.is_maximized'", "{}", R"({"ok":false})"},
        {"'opener.open_url'", "{url: 'file:///etc/passwd'}",
         R"({"error":"The address file:///etc/passwd is not a web, mail or telephone address."})"},
    };
    for (const Case& c : cases) EXPECT_EQ(invoke(c.command, c.args), c.expected) << c.command << " " << c.args;
}

TEST_F(Window, EventsReachListenersAndQueueUntilTheyCan) {
    in_page(
        "window.seen = []; window.kelvoranth.listen('launcher://changed', (e) => window.seen.push(e.payload)); return null;");
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) shell->emit("launcher://changed", "null");
    });
    worker.join();
    EXPECT_TRUE(spin_until([&] { return in_page("return window.seen.length;") == "3"; }));
}

TEST_F(Window, NavigationAwayFromOurOriginIsRefused) {
    in_page("location.href = 'https://example.org/'; return null;");
    spin_until([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(in_page("return location.origin;"), "\"kelvoranth://localhost\"");
    // A path of our origin that names no file still shows the start page.
    in_page("location.href = 'kelvoranth://localhost/library'; return null;");
    EXPECT_TRUE(spin_until(
        [&] {
            return try_in_page("return location.pathname;", std::chrono::seconds(2)) == "\"/library\"" &&
                   shell->page_loaded();
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(in_page("return typeof window.kelvoranth.invoke;"), "\"function\"");
}


TEST_F(Window, ChangeBurstsReachThePageCoalescedWithOneAfterTheLastRaise) {
    in_page(
        "window.changes = 0; window.kelvoranth.listen('launcher://changed', () => { window.changes += 1; }); return null;");
    const jobs::ChangeSignal changed;
    std::atomic<int> raises{0};
    std::atomic<int> sends{0};
    std::atomic<int> raises_seen_by_last_send{-1};
    std::chrono::steady_clock::time_point first_raise, last_raise;
    {
        ChangeNotifier notifier(changed, [&] {
            raises_seen_by_last_send = raises.load();
            sends += 1;
            shell->emit("launcher://changed", "null");
        });
        std::thread raiser([&] {
            // 100 raises over one second, on a fixed schedule.
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 100; ++i) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(10) * i);
                if (i == 0) first_raise = std::chrono::steady_clock::now();
                raises += 1;
                changed.raise();
            }
            last_raise = std::chrono::steady_clock::now();
        });
        while (raises.load() < 100) spin_until([] { return false; }, std::chrono::seconds(0));
        raiser.join();
        // The event that follows the last raise comes within one pause.
        EXPECT_TRUE(spin_until([&] { return raises_seen_by_last_send.load() == 100; }, std::chrono::seconds(5)));
    }
    // Sends are at least 50 ms apart, and one more may follow the last raise:
    // 21 for a burst of one second; a loaded machine that stretches the burst
    // earns the events of its longer span, never more.
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(last_raise - first_raise);
    EXPECT_GE(sends.load(), 2);
    EXPECT_LE(sends.load(), span.count() / 50 + 2) << "over " << span.count() << " ms";
    EXPECT_TRUE(spin_until([&] { return in_page("return window.changes;") == std::to_string(sends.load()); }))
        << in_page("return window.changes;") << " events for " << sends.load() << " sends";
}

// The real state commands behind the page: a main job with a log, no dispatcher.
// The snapshot saves the settings and reads the data folders: both are the test's.
class LauncherWindow : public Window {
protected:
    fs::path homes = fs::current_path() / ("window-homes-" + std::to_string(getpid()));
    platform::EnvOverride env{
        platform::EnvValues{{"APPDATA", (homes / "roaming").string()}, {"LOCALAPPDATA", (homes / "local").string()}}};

    void TearDown() override {
        Window::TearDown();
        remove_quietly(homes);
    }
    std::shared_ptr<CommandSink> command_sink() override {
        state::LauncherState state;
        state.main_job = jobs::make_job();
        {
            auto job = *state.main_job->lock();
            job->log = {"cloning", "building"};
            job->dropped_lines = 5;
        }
        return std::make_shared<LauncherSink>(std::make_shared<Shared>(std::move(state)));
    }
};

TEST_F(LauncherWindow, StateCommandsAnswerThroughThePage) {
    struct Case {
        std::string command, args, expected;
    };
    const std::vector<Case> cases{
        {"'log'", "{from: 6}", R"({"ok":{"from":6,"lines":["building"],"omitted":5}})"},
        {"'log'", "{from: 0, repo: 'owner/none'}", R"({"ok":{"from":0,"lines":[],"omitted":0}})"},
        {"'act'", "{action: {type: 'install'}}",
         R"({"error":"invalid args `action` for command `act`: missing field `repo`"})"},
        {"'act'", "{action: 5}",
         R"({"error":"invalid args `action` for command `act`: invalid type: integer `5`, expected internally tagged enum Action"})"},
        {"'act'", "{action: {type: 'install', repo: 'a/b'}}",
         R"({"error":"Actions are not available in this build yet."})"},
    };
    for (const Case& c : cases) EXPECT_EQ(invoke(c.command, c.args), c.expected) << c.command << " " << c.args;
}

// The page receives the snapshot as a parsed object with the view's shape:
// its top-level keys in writing order, and the main job as the state holds it.
TEST_F(LauncherWindow, SnapshotReachesThePageAsTheView) {
    const std::string shape = in_page(
        "const v = await window.kelvoranth.invoke('snapshot', {});"
        "return JSON.stringify({keys: Object.keys(v), job: v.job.log_lines, platform: v.brand.platform,"
        " settings: Object.keys(v.settings).length, list: typeof v.list.status});");
    EXPECT_EQ(
        shape,
        R"("{\"keys\":[\"version\",\"locale\",\"notice_accepted\",\"brand\",\"list\",\"custom\",)"
        R"(\"selected\",\"settings\",\"files\",\"offline\",\"tools\",\"job\",\"active_builds\",)"
        R"(\"bulk\",\"updater\",\"pending_move\",\"presets\",\"backgrounds\",\"system\",)"
        R"(\"autoplay\",\"command\",\"settings_unsaved\"],\"job\":7,\"platform\":\"linux\",\"settings\":37,\"list\":\"string\"}")");
}

// The real dispatcher behind the page: a refusal comes back as its sentence
// and a success as the action's answer; settings go to a folder of the test's.
class DispatchingWindow : public Window {
protected:
    fs::path settings_home = fs::current_path() / ("window-settings-" + std::to_string(getpid()));
    platform::EnvOverride env{platform::EnvValues{{"APPDATA", settings_home.string()}}};

    std::shared_ptr<CommandSink> command_sink() override {
        state::LauncherState state;
        state.main_job = jobs::make_job();
        return std::make_shared<LauncherSink>(std::make_shared<Shared>(std::move(state)),
                                              [](state::LauncherState& locked, const actions::Action& action) {
                                                  return actions::run_action(locked, action);
                                              });
    }
    void TearDown() override {
        Window::TearDown();
        remove_quietly(settings_home);
    }
};

TEST_F(DispatchingWindow, ActRefusalsAndAnswersComeFromTheDispatcher) {
    EXPECT_EQ(invoke("'act'", "{action: {type: 'set_language', language: 'xx'}}"), R"({"error":"Unknown language: xx"})");
    EXPECT_EQ(invoke("'act'", "{action: {type: 'set_language', language: 'de'}}"), R"({"ok":null})");
    EXPECT_TRUE(fs::exists(settings_home / "Kelvoranth" / "settings.json"));
}

}  // namespace
}  // namespace kelvoranth::app
