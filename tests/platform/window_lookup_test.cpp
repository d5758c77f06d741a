// The largest window of a process on a real X server with no window
// manager: windows made here with XCB, marked with _NET_WM_PID, shown or
// not, found through the root's children or through a client list set on
// the root as a window manager would.
#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/env.h"
#include "platform/window_lookup.h"
#include "support/virtual_display.h"

namespace kelvoranth::platform {
namespace {

std::uint32_t own_pid() { return static_cast<std::uint32_t>(::getpid()); }

struct Disconnect {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};

enum class Owner { Us, Another, Nobody };
enum class Shown { Mapped, Unmapped };

// One window to make: its size, whose it says it is, whether it is shown.
struct Made {
    std::string name;
    std::uint16_t width;
    std::uint16_t height;
    Owner owner = Owner::Us;
    Shown shown = Shown::Mapped;
};

class WindowLookupDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A server of our own even when DISPLAY names a desktop: these tests
        // write on the root window, which must never be a real desktop's.
        auto started = test_support::VirtualDisplay::start();
        ASSERT_TRUE(started) << started.error();
        display_.emplace(std::move(*started));
        // The lookup reads DISPLAY, and XCB itself reads it for an empty
        // name: both must see this server. No other thread runs yet.
        ::setenv("DISPLAY", display_->name().c_str(), 1);
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(display_.has_value()) << "no display to test on";
        connection_.reset(xcb_connect(display_->name().c_str(), nullptr));
        ASSERT_EQ(xcb_connection_has_error(connection_.get()), 0) << display_->name();
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        wm_pid_ = atom("_NET_WM_PID");
        client_list_stacking_ = atom("_NET_CLIENT_LIST_STACKING");
        client_list_ = atom("_NET_CLIENT_LIST");
    }
    // Our windows end with our connection; the root's lists would not.
    void TearDown() override {
        if (screen_ == nullptr) return;
        xcb_delete_property(c(), screen_->root, client_list_stacking_);
        xcb_delete_property(c(), screen_->root, client_list_);
        sync();
    }

    xcb_connection_t* c() const { return connection_.get(); }

    xcb_atom_t atom(const char* name) {
        const auto cookie = xcb_intern_atom(c(), 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c(), cookie, nullptr);
        EXPECT_NE(reply, nullptr) << name;
        const xcb_atom_t interned = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return interned;
    }

    // A round trip: every request sent before it has been carried out, so
    // the lookup's own connection sees its effects.
    void sync() {
        std::free(xcb_get_input_focus_reply(c(), xcb_get_input_focus(c()), nullptr));
        ASSERT_EQ(xcb_connection_has_error(c()), 0);
    }

    // A new window goes on top of its siblings.
    xcb_window_t make(const Made& made) {
        const xcb_window_t window = xcb_generate_id(c());
        xcb_create_window(c(), XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, made.width, made.height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        if (made.owner != Owner::Nobody) {
            const std::uint32_t pid = made.owner == Owner::Us ? own_pid() : own_pid() + 1;
            set_property(window, wm_pid_, XCB_ATOM_CARDINAL, 32, {pid});
        }
        if (made.shown == Shown::Mapped) xcb_map_window(c(), window);
        sync();
        return window;
    }

    void set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                      const std::vector<std::uint32_t>& values) {
        // Format 8 and 16 values are given as that many bytes of the list.
        const auto units = static_cast<std::uint32_t>(values.size() * 32 / format);
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, window, property, type, format, units, values.data());
    }

    // Bottom to top, as a window manager keeps its stacking list.
    void set_root_list(xcb_atom_t list, const std::vector<xcb_window_t>& windows, xcb_atom_t type = XCB_ATOM_WINDOW) {
        set_property(screen_->root, list, type, 32, windows);
        sync();
    }

    void raise(xcb_window_t window) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        sync();
    }

    void destroy(xcb_window_t window) {
        xcb_destroy_window(c(), window);
        sync();
    }

    static inline std::optional<test_support::VirtualDisplay> display_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t wm_pid_ = XCB_ATOM_NONE;
    xcb_atom_t client_list_stacking_ = XCB_ATOM_NONE;
    xcb_atom_t client_list_ = XCB_ATOM_NONE;
};

// --- The rules of what counts, under each way of listing the windows ------

enum class Listing { RootChildren, StackingList, ClientList };

const std::map<Listing, std::string> listing_names{
    {Listing::RootChildren, "RootChildren"},
    {Listing::StackingList, "StackingList"},
    {Listing::ClientList, "ClientList"},
};

struct Scenario {
    std::string name;
    std::vector<Made> windows;  // bottom to top
    std::optional<std::string> winner;
};

// Failure messages name the rows instead of dumping their bytes.
void PrintTo(Listing listing, std::ostream* out) { *out << listing_names.at(listing); }
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class LargestWindow : public WindowLookupDisplay, public ::testing::WithParamInterface<std::tuple<Scenario, Listing>> {};

TEST_P(LargestWindow, FollowsTheRulesOfWhatCounts) {
    const auto& [scenario, listing] = GetParam();
    std::map<std::string, xcb_window_t> made;
    std::vector<xcb_window_t> bottom_to_top;
    if (listing == Listing::RootChildren) {
        for (const Made& window : scenario.windows) made[window.name] = make(window);
    } else {
        // Made top first, so the server's own stacking runs against the list:
        // only the list can give the expected winner.
        for (auto it = scenario.windows.rbegin(); it != scenario.windows.rend(); ++it) made[it->name] = make(*it);
        for (const Made& window : scenario.windows) bottom_to_top.push_back(made[window.name]);
        set_root_list(listing == Listing::StackingList ? client_list_stacking_ : client_list_, bottom_to_top);
    }

    const std::optional<FoundWindow> found = largest_window_of_process(own_pid());
    if (!scenario.winner) {
        EXPECT_EQ(found, std::nullopt);
        return;
    }
    ASSERT_TRUE(found.has_value());
    const auto expected = std::find_if(scenario.windows.begin(), scenario.windows.end(),
                                       [&](const Made& window) { return window.name == *scenario.winner; });
    ASSERT_NE(expected, scenario.windows.end());
    EXPECT_EQ(found->window, made[*scenario.winner]) << "expected " << *scenario.winner;
    EXPECT_EQ(found->area, std::int64_t{expected->width} * expected->height);
}

const Scenario scenarios[] = {
    {"LargestVisibleWins", {{"small", 100, 100}, {"largest", 300, 200}, {"middle", 200, 250}}, "largest"},
    {"LargerHiddenNeverWins", {{"shown", 100, 100}, {"hidden", 800, 600, Owner::Us, Shown::Unmapped}}, "shown"},
    {"AnotherProcessLargerNeverWins", {{"ours", 100, 100}, {"theirs", 800, 600, Owner::Another}}, "ours"},
    {"UnmarkedLargerNeverWins", {{"ours", 100, 100}, {"unmarked", 800, 600, Owner::Nobody}}, "ours"},
    {"EqualAreasTopmostWins", {{"below", 200, 100}, {"top", 100, 200}, {"smaller", 50, 50}}, "top"},
    {"OnlyOthersAndHiddenGiveNone",
     {{"theirs", 800, 600, Owner::Another}, {"hidden", 300, 300, Owner::Us, Shown::Unmapped}},
     std::nullopt},
    {"NoWindowsGiveNone", {}, std::nullopt},
};

std::string scenario_and_listing(const ::testing::TestParamInfo<LargestWindow::ParamType>& info) {
    return std::get<0>(info.param).name + "_" + listing_names.at(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LargestWindow,
    ::testing::Combine(::testing::ValuesIn(scenarios),
                       ::testing::Values(Listing::RootChildren, Listing::StackingList, Listing::ClientList)),
    scenario_and_listing);

// --- Stacking without a window manager ------------------------------------

TEST_F(WindowLookupDisplay, RaisingAWindowMakesItWinAmongEqualAreas) {
    const xcb_window_t first = make({"first", 200, 100});
    const xcb_window_t second = make({"second", 100, 200});
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{second, 20000}));
    raise(first);
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{first, 20000}));
}

// --- _NET_WM_PID that is not one 32-bit CARDINAL ---------------------------

struct PidCase {
    std::string name;
    xcb_atom_t type;
    std::uint8_t format;
    std::vector<std::uint32_t> values;  // the pid placed where a reader would look
};

void PrintTo(const PidCase& row, std::ostream* out) { *out << row.name; }

class MalformedPid : public WindowLookupDisplay, public ::testing::WithParamInterface<PidCase> {};

TEST_P(MalformedPid, NeverWins) {
    const xcb_window_t ours = make({"ours", 100, 100});
    const xcb_window_t odd = make({"odd", 800, 600, Owner::Nobody});
    set_property(odd, wm_pid_, GetParam().type, GetParam().format, GetParam().values);
    sync();
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{ours, 10000}));
}

INSTANTIATE_TEST_SUITE_P(Properties, MalformedPid,
                         ::testing::Values(PidCase{"TypeString", XCB_ATOM_STRING, 32, {own_pid()}},
                                           PidCase{"TypeWindow", XCB_ATOM_WINDOW, 32, {own_pid()}},
                                           PidCase{"Format16", XCB_ATOM_CARDINAL, 16, {own_pid()}},
                                           PidCase{"Format8", XCB_ATOM_CARDINAL, 8, {own_pid()}},
                                           PidCase{"TwoValues", XCB_ATOM_CARDINAL, 32, {own_pid(), own_pid()}},
                                           PidCase{"NoValue", XCB_ATOM_CARDINAL, 32, {}}),
                         [](const ::testing::TestParamInfo<PidCase>& row) { return row.param.name; });

// --- Client lists set by a window manager ---------------------------------

TEST_F(WindowLookupDisplay, AListedWindowThatIsGoneIsSkipped) {
    const xcb_window_t ours = make({"ours", 100, 100});
    const xcb_window_t gone_below = make({"gone below", 800, 600});
    const xcb_window_t gone_on_top = make({"gone on top", 900, 700});
    destroy(gone_below);
    destroy(gone_on_top);
    set_root_list(client_list_stacking_, {gone_below, ours, gone_on_top});
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{ours, 10000}));
}

TEST_F(WindowLookupDisplay, AWindowTheListLeavesOutNeverWins) {
    const xcb_window_t listed = make({"listed", 100, 100});
    make({"frame or unmanaged", 800, 600});
    set_root_list(client_list_, {listed});
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{listed, 10000}));
}

TEST_F(WindowLookupDisplay, TheStackingListComesBeforeThePlainList) {
    const xcb_window_t stacked = make({"stacked", 100, 100});
    const xcb_window_t plain = make({"plain", 800, 600});
    set_root_list(client_list_stacking_, {stacked});
    set_root_list(client_list_, {plain, stacked});
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{stacked, 10000}));
}

TEST_F(WindowLookupDisplay, AListThatIsNotOfWindowsIsIgnored) {
    const xcb_window_t listed = make({"listed", 100, 100});
    const xcb_window_t child = make({"child of the root", 800, 600});
    set_root_list(client_list_stacking_, {listed}, XCB_ATOM_CARDINAL);
    EXPECT_EQ(largest_window_of_process(own_pid()), (FoundWindow{child, 480000}));
}

// --- No display to ask -----------------------------------------------------

struct DisplayCase {
    std::string name;
    std::optional<std::string> display;
};

void PrintTo(const DisplayCase& row, std::ostream* out) { *out << row.name; }

class WithoutADisplay : public WindowLookupDisplay, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(WithoutADisplay, FindsNothing) {
    // A window the lookup would find if it reached the real display anyway.
    make({"ours", 300, 300});
    ASSERT_TRUE(largest_window_of_process(own_pid()).has_value());
    const EnvOverride env(EnvValues{{"DISPLAY", GetParam().display}});
    EXPECT_EQ(largest_window_of_process(own_pid()), std::nullopt);
}

// A display number nobody serves on this machine.
std::string unserved_display() {
    for (int number = 900;; ++number) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) return ":" + std::to_string(number);
    }
}

INSTANTIATE_TEST_SUITE_P(Environment, WithoutADisplay,
                         ::testing::Values(DisplayCase{"Unset", std::nullopt}, DisplayCase{"Empty", ""},
                                           DisplayCase{"NoServer", unserved_display()}),
                         [](const ::testing::TestParamInfo<DisplayCase>& row) { return row.param.name; });

// --- The shared rule, with what only another system's walk can report ------

TEST(WindowSearch, KeepsTheFirstOfTheLargestVisibleWindowsOfItsPid) {
    WindowSearch search{.pid = 7};
    EXPECT_EQ(found_window(search), std::nullopt);
    consider_window(search, {.window = 1, .pid = 7, .is_visible = true, .area = 0});     // a rectangle not read
    consider_window(search, {.window = 2, .pid = 7, .is_visible = true, .area = -500});  // a reversed rectangle
    EXPECT_EQ(found_window(search), std::nullopt);
    consider_window(search, {.window = 3, .pid = 7, .is_visible = true, .area = 400});
    consider_window(search, {.window = 4, .pid = 7, .is_visible = true, .area = 400});
    consider_window(search, {.window = 5, .pid = 8, .is_visible = true, .area = 900});
    consider_window(search, {.window = 6, .pid = std::nullopt, .is_visible = true, .area = 900});
    consider_window(search, {.window = 7, .pid = 7, .is_visible = false, .area = 900});
    EXPECT_EQ(found_window(search), (FoundWindow{3, 400}));
    consider_window(search, {.window = 8, .pid = 7, .is_visible = true, .area = 401});
    EXPECT_EQ(found_window(search), (FoundWindow{8, 401}));
}

}  // namespace
}  // namespace kelvoranth::platform
