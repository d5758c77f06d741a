// A game's window as the splash and the fitting see it: the caption rule and
// the choice of monitor as tables, then the real thing on an X server of our
// own with no window manager: hints read from windows made here, and a
// window fitted onto the RandR monitor that holds it. The test itself splits
// the screen into monitors through Xlib.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/env.h"
#include "platform/game_window.h"
#include "support/row_name.h"
#include "support/virtual_display.h"

namespace kelvoranth::platform {
namespace {

// --- Rules ------------------------------------------------------------------

struct CaptionCase {
    std::string name;
    // The rows fill it in the order override-redirect, full-screen state, Motif hints; nullopt
    // stands for a window that carries no hints.
    DecorationFacts facts;
    bool caption = false;
};

class CaptionRule : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionRule, FollowsTheWindowsHints) { EXPECT_EQ(has_caption(GetParam().facts), GetParam().caption); }

// Sets the decorations flag along with the bits, because the decorations field counts only when
// that flag is set. The row "functions_only" shows the other side: its flags are 1, so its
// decorations of 0 are ignored and the caption stays.
MotifHints decorations(std::uint32_t bits) { return MotifHints{motif_decorations_flag, 0, bits, 0, 0}; }

// A decoration bit beside the title's, to show that a frame without a title is no caption.
constexpr std::uint32_t border = 1U << 1;
// The bit motif_decorate_all turns the meaning of the others round: with it set, the other bits
// name what is taken away. So all plus title has no caption, while all plus border still has one.
// Override-redirect and the full-screen state each rule a caption out without hints.
INSTANTIATE_TEST_SUITE_P(
    Hints, CaptionRule,
    ::testing::Values(
        CaptionCase{"no_hints", {}, true}, CaptionCase{"override_redirect", {true, false, std::nullopt}, false},
        CaptionCase{"full_screen_state", {false, true, std::nullopt}, false},
        CaptionCase{"functions_only", {false, false, MotifHints{1, 4, 0, 0, 0}}, true},
        CaptionCase{"no_decorations", {false, false, decorations(0)}, false},
        CaptionCase{"title", {false, false, decorations(motif_decorate_title)}, true},
        CaptionCase{"border_only", {false, false, decorations(border)}, false},
        CaptionCase{"all", {false, false, decorations(motif_decorate_all)}, true},
        CaptionCase{"all_but_the_title", {false, false, decorations(motif_decorate_all | motif_decorate_title)}, false},
        CaptionCase{"all_but_the_border", {false, false, decorations(motif_decorate_all | border)}, true}),
    kv_test::RowName{});

struct MonitorCase {
    std::string name;
    ScreenRect window;
    std::vector<ScreenRect> monitors;
    // Nullopt only for an empty list of monitors; a window outside them all still gets the
    // nearest.
    std::optional<ScreenRect> expected;
};

class MonitorChoice : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorChoice, TakesTheLargestOverlapElseTheNearest) {
    EXPECT_EQ(monitor_holding(GetParam().window, GetParam().monitors), GetParam().expected);
}

// The two lie side by side: this one covers x from 0 to 1600, the right one from 1600 to 3520 and
// is 180 pixels taller.
constexpr ScreenRect left_monitor{0, 0, 1600, 900};
constexpr ScreenRect right_monitor{1600, 0, 1920, 1080};
// At x 1500 the window has 100 of its 640 columns on the left and 540 on the right, so the right
// wins. At x 1280 both hold 320 columns and the first in the list is taken. At x -3000 nothing
// overlaps: the window ends at -2360, 2360 pixels from the left monitor and 3960 from the right.
INSTANTIATE_TEST_SUITE_P(
    Monitors, MonitorChoice,
    ::testing::Values(
        MonitorCase{"inside_the_left", {100, 100, 640, 480}, {left_monitor, right_monitor}, left_monitor},
        MonitorCase{"mostly_on_the_right", {1500, 0, 640, 480}, {left_monitor, right_monitor}, right_monitor},
        MonitorCase{"equal_halves_take_the_first", {1280, 0, 640, 480}, {left_monitor, right_monitor}, left_monitor},
        MonitorCase{"far_to_the_left", {-3000, 200, 640, 480}, {left_monitor, right_monitor}, left_monitor},
        MonitorCase{"below_the_right", {2500, 1500, 640, 480}, {left_monitor, right_monitor}, right_monitor},
        MonitorCase{"no_monitors", {0, 0, 640, 480}, {}, std::nullopt}),
    kv_test::RowName{});

// --- A real X server ----------------------------------------------------------

struct FreeBlock {
    // XCB hands out its replies in malloc'd blocks that the caller must release with free, so
    // delete would be wrong here.
    void operator()(void* block) const noexcept { std::free(block); }
};
// Holds null when the request failed, so each user tests it before reading.
template <typename T>
using Reply = std::unique_ptr<T, FreeBlock>;
struct Disconnect {
    // A connection that failed to open must be given back this way too: xcb_connect returns an
    // object even then.
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};

// One X server serves the whole suite, while each test has an XCB connection of its own. The
// server destroys a client's windows when its connection closes, so windows do not pass from one
// test to the next; monitors do, which is why TearDown removes them.
class GameWindowDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A server of our own: these tests set monitors on the screen.
        auto started = test_support::VirtualDisplay::start();
        // A failed assertion leaves display_ empty, and SetUp then fails each test instead of
        // using it.
        ASSERT_TRUE(started) << started.error();
        display_.emplace(std::move(*started));
        ::setenv("DISPLAY", display_->name().c_str(), 1);  // no other thread runs yet
    }
    // Ends the server with the suite rather than during the teardown of the program's statics.
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(display_.has_value());
        connection_.reset(xcb_connect(display_->name().c_str(), nullptr));
        // xcb_connect does not return null on failure; the error has to be asked for.
        ASSERT_EQ(xcb_connection_has_error(c()), 0);
        // The first screen. It points into the connection's own setup data and must not be freed.
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c())).data;
    }
    void TearDown() override {
        // Only split_screen opens the Xlib display, so without it there are no monitors to remove.
        if (!xlib_) return;
        // Monitors belong to the screen, not to the client that set them. Left in place, they
        // would change what the test of a screen without its own monitors finds.
        for (const Atom monitor : monitors_) XRRDeleteMonitor(xlib_.get(), DefaultRootWindow(xlib_.get()), monitor);
        // Xlib buffers its requests; this sends the deletions and waits until the server has dealt
        // with them.
        XSync(xlib_.get(), False);
    }

    xcb_connection_t* c() const { return connection_.get(); }

    // A round trip: the server handles one connection's requests in order, so once this reply is
    // here the earlier ones have been carried out. The reply itself is not needed.
    void sync() { std::free(xcb_get_input_focus_reply(c(), xcb_get_input_focus(c()), nullptr)); }

    // The 0 asks the server to create the atom if it does not exist yet, as may be the case on a
    // server with no window manager. The length leaves out the terminating null.
    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c(), xcb_intern_atom(c(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Makes a mapped child of the root, marked with this process's id. With no window manager the
    // position and size stay as asked, and a new window starts on top of its siblings.
    xcb_window_t make(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
                      bool override_redirect = false) {
        const xcb_window_t window = xcb_generate_id(c());
        // XCB reads one 32-bit value per bit in the mask, so the bool is widened first.
        const std::uint32_t redirect = override_redirect ? 1 : 0;
        xcb_create_window(c(), XCB_COPY_FROM_PARENT, window, screen_->root, x, y, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_OVERRIDE_REDIRECT, &redirect);
        const auto pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c(), window);
        // Until the requests have reached the server, a client on another connection would not
        // find the window.
        sync();
        return window;
    }

    void set_motif(xcb_window_t window, const MotifHints& hints) {
        const std::array<std::uint32_t, 5> fields{hints.flags, hints.functions, hints.decorations, hints.input_mode,
                                                  hints.status};
        const xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
        // The property's type is the same atom as its name, and its value is five 32-bit items.
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5, fields.data());
        sync();
    }

    std::optional<MotifHints> motif_of(xcb_window_t window) {
        const xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c(), xcb_get_property(c(), 0, window, motif, XCB_GET_PROPERTY_TYPE_ANY, 0, 5), nullptr));
        // Five items of 4 bytes make 20; a missing or shorter property gives nullopt instead of
        // half-filled hints.
        if (!reply || xcb_get_property_value_length(reply.get()) != 20) return std::nullopt;
        std::array<std::uint32_t, 5> fields{};
        std::memcpy(fields.data(), xcb_get_property_value(reply.get()), sizeof fields);
        return MotifHints{fields[0], fields[1], fields[2], fields[3], fields[4]};
    }

    // The position is relative to the parent, which for windows from make is the root, so these
    // are screen coordinates. A window that is gone gives an empty rectangle.
    ScreenRect geometry_of(xcb_window_t window) {
        Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c(), xcb_get_geometry(c(), window), nullptr));
        if (!reply) return {};
        return {reply->x, reply->y, reply->width, reply->height};
    }

    xcb_window_t topmost() {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c(), xcb_query_tree(c(), screen_->root), nullptr));
        const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
        // The server lists children from the bottom of the stack to the top, so the last is the
        // highest. The id is copied out before the reply is freed.
        return count > 0 ? xcb_query_tree_children(tree.get())[count - 1] : xcb_window_t{XCB_WINDOW_NONE};
    }

    // A RandR 1.5 monitor over part of the screen, as a desktop splitting a
    // wide output into two would set it: the first takes the output (so the
    // output's own monitor gives way), the second none. Set through Xlib,
    // whose encoding of this request the server accepts (XCB's is refused
    // by the library itself); removed again after the test.
    void split_screen(ScreenRect left, ScreenRect right) {
        // Stays open after this method, since TearDown deletes the monitors through it.
        xlib_.reset(XOpenDisplay(display_->name().c_str()));
        ASSERT_NE(xlib_, nullptr);
        Display* d = xlib_.get();
        const Window root = DefaultRootWindow(d);
        const std::unique_ptr<XRRScreenResources, XlibFree<XRRFreeScreenResources>> resources(
            XRRGetScreenResourcesCurrent(d, root));
        // The first monitor needs an output to take.
        ASSERT_TRUE(resources && resources->noutput > 0);
        const auto add = [&](const char* name, ScreenRect area, bool with_output) {
            const std::unique_ptr<XRRMonitorInfo, XlibFree<XRRFreeMonitors>> monitor(
                XRRAllocateMonitor(d, with_output ? 1 : 0));
            monitor->name = XInternAtom(d, name, False);
            monitor->x = area.x;
            monitor->y = area.y;
            monitor->width = static_cast<int>(area.width);
            monitor->height = static_cast<int>(area.height);
            // The size in millimetres; the tests compare pixels alone.
            monitor->mwidth = 300;
            monitor->mheight = 200;
            if (with_output) monitor->outputs[0] = resources->outputs[0];
            XRRSetMonitor(d, root, monitor.get());
            // Kept by name, as TearDown has to name the monitors it deletes.
            monitors_.push_back(monitor->name);
        };
        add("KV-LEFT", left, true);
        add("KV-RIGHT", right, false);
        // The monitors must be in place before the code under test asks for them.
        XSync(d, False);
    }

    // Makes a deleter without state out of one of Xlib's own free functions, so the pointer type
    // alone says how its block is released.
    template <auto Free>
    struct XlibFree {
        void operator()(auto* p) const noexcept { Free(p); }
    };
    struct CloseDisplay {
        void operator()(Display* d) const noexcept { XCloseDisplay(d); }
    };

    static inline std::optional<test_support::VirtualDisplay> display_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    // Valid only as long as connection_ lives.
    xcb_screen_t* screen_ = nullptr;
    std::unique_ptr<Display, CloseDisplay> xlib_;
    std::vector<Atom> monitors_;
};

TEST_F(GameWindowDisplay, ACaptionIsWhatTheHintsLeave) {
    const GameWindows& windows = system_game_windows();
    const xcb_window_t plain = make(10, 10, 640, 480);
    EXPECT_TRUE(windows.has_caption(plain));
    set_motif(plain, motif_no_decorations);
    EXPECT_FALSE(windows.has_caption(plain));
    // Replaces the hints of the step before, so the caption comes back.
    set_motif(plain, MotifHints{motif_decorations_flag, 0, motif_decorate_title | border, 0, 0});
    EXPECT_TRUE(windows.has_caption(plain));
    EXPECT_FALSE(windows.has_caption(make(10, 10, 300, 300, true))) << "override-redirect";
    xcb_destroy_window(c(), plain);
    sync();
    // A window that is gone must not be taken for one without hints, which would count as having a
    // caption.
    EXPECT_FALSE(windows.has_caption(plain)) << "a window that is gone";
}

TEST_F(GameWindowDisplay, FittingCoversTheMonitorHoldingTheWindowAndRaisesIt) {
    // The game window made next spans x 900 to 1540, wholly inside the right half.
    split_screen({0, 0, 800, 1000}, {800, 0, 800, 1000});
    const xcb_window_t game = make(900, 100, 640, 480);
    const xcb_window_t above = make(0, 0, 300, 300);
    // Without this the later check that the game is on top would prove nothing.
    ASSERT_EQ(topmost(), above);

    system_game_windows().fit_to_monitor(game);
    sync();
    EXPECT_EQ(geometry_of(game), (ScreenRect{800, 0, 800, 1000}));
    EXPECT_EQ(motif_of(game), motif_no_decorations);
    EXPECT_FALSE(system_game_windows().has_caption(game));
    EXPECT_EQ(topmost(), game);
}

TEST_F(GameWindowDisplay, WithoutMonitorsOfItsOwnTheScreenIsTheMonitor) {
    const xcb_window_t game = make(50, 60, 640, 480);
    system_game_windows().fit_to_monitor(game);
    sync();
    EXPECT_EQ(geometry_of(game), (ScreenRect{0, 0, screen_->width_in_pixels, screen_->height_in_pixels}));
}

TEST_F(GameWindowDisplay, LookingUpNeedsADisplayThatAnswers) {
    EXPECT_TRUE(game_window_lookup_available());
    {
        const EnvOverride none(EnvValues{{"DISPLAY", std::nullopt}});
        EXPECT_FALSE(game_window_lookup_available());
    }
    // A display that is named but has no server behind it, unlike the case above where none is
    // named.
    const EnvOverride nobody(EnvValues{{"DISPLAY", ":65000"}});
    EXPECT_FALSE(game_window_lookup_available());
}

// The splash watch and the window fitting run on detached threads that may
// still ask about a game's window while the program exits: the display's
// answers must stay whole through the teardown of the program's statics.
TEST(GameWindowsAtExit, StillAnswerWhileTheProgramExits) {
    // The statement runs in a child process, so the endless thread and the exit do not touch the
    // test program. If the thread crashed during teardown, the child would end by a signal rather
    // than with code 0.
    EXPECT_EXIT(
        {
            const EnvOverride none(EnvValues{{"DISPLAY", std::nullopt}});
            std::thread([] {
                // Asks without a pause, so that calls are likely to be under way while the statics
                // are torn down.
                for (;;) (void)system_game_windows().has_caption(0);
            }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvoranth::platform
