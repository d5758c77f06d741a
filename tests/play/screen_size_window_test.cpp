// The screen size read from a real X server's RandR, and what the direct
// start and the play translation make of it. The server's screen is
// switched to each mode with RandR, as a display settings panel would.
#include <gtest/gtest.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "launch_fixture.h"
#include "launcher/presets/output_size.h"
#include "platform/env.h"
#include "platform/screen_size.h"
#include "play/direct_start.h"
#include "support/row_name.h"
#include "support/virtual_display.h"

namespace kelvoranth::play {
namespace {

// Sets a mode on a virtual X server through RandR and checks that the launcher's screen query,
// start command and size texts follow it. A server serves a whole suite and keeps its mode between
// tests, so both tests call show_mode before they read a size. show_mode works over a connection
// of its own, while the launcher code finds the server by its display name. The same query then
// goes to the direct start and to the play translation, which must agree on when a native size is
// needed.
struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeBlock>;
struct Disconnect {
    void operator()(xcb_connection_t* c) const noexcept { xcb_disconnect(c); }
};

// Makes a mode of that size and shows it on the server's one output, the
// screen shrunk (or grown back) to fit it, the output marked primary or not.
// Fails with what the server refused.
std::optional<std::string> show_mode(const std::string& display, std::uint16_t width, std::uint16_t height,
                                     bool primary = true) {
    // RandR refuses a second mode under a name the server already knows, so this count goes into
    // the name and keeps rising across calls.
    static int made = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(display.c_str(), nullptr));
    xcb_connection_t* const c = connection.get();
    // xcb_connect does not return null when it fails. The error state has to be asked for, and the
    // failed connection still has to be disconnected, which the unique_ptr does.
    if (xcb_connection_has_error(c) != 0) return "no connection";
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    Reply<xcb_randr_query_version_reply_t>(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    const Reply<xcb_randr_get_screen_size_range_reply_t> range(
        xcb_randr_get_screen_size_range_reply(c, xcb_randr_get_screen_size_range(c, root), nullptr));
    const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!range || !resources || resources->num_outputs < 1 || resources->num_crtcs < 1) return "no output";
    xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];

    const std::string name = std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(++made);
    xcb_randr_mode_info_t info{};
    info.width = width;
    info.height = height;
    info.htotal = width;
    info.vtotal = height;
    // With totals equal to the visible size there is no blanking, so the rate is dot_clock /
    // (width * height), here 60 Hz. For 1920x1080 the clock is 124416000.
    info.dot_clock = std::uint32_t{width} * height * 60U;
    info.name_len = static_cast<std::uint16_t>(name.size());
    const Reply<xcb_randr_create_mode_reply_t> mode(xcb_randr_create_mode_reply(
        c, xcb_randr_create_mode(c, root, info, static_cast<std::uint32_t>(name.size()), name.c_str()), nullptr));
    if (!mode) return "the mode was refused";
    // A checked request has no reply of its own. xcb_request_check waits for the server and
    // returns null on success, so a non-null error means refusal.
    if (Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_randr_add_output_mode_checked(c, output, mode->mode)));
        error)
        return "the output refused the mode";
    // Largest screen first, so the new mode fits whatever the old one was.
    const auto set_screen = [&](std::uint16_t w, std::uint16_t h) {
        // The millimetres follow from 96 dots per inch, as 254 / 960 equals 25.4 / 96: 1920 pixels
        // give 508 mm.
        return Reply<xcb_generic_error_t>(xcb_request_check(
            c, xcb_randr_set_screen_size_checked(c, root, w, h, static_cast<std::uint32_t>(w) * 254 / 960,
                                                 static_cast<std::uint32_t>(h) * 254 / 960)));
    };
    if (set_screen(range->max_width, range->max_height)) return "the screen could not grow";
    const Reply<xcb_randr_set_crtc_config_reply_t> set(xcb_randr_set_crtc_config_reply(
        c,
        xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, resources->config_timestamp, 0, 0, mode->mode,
                                  XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
        nullptr));
    // A refusal can come as a protocol error, which leaves no reply, or as a status inside a reply
    // that did arrive.
    if (!set || set->status != XCB_RANDR_SET_CONFIG_SUCCESS) return "the mode could not be shown";
    // This has to come after the switch, because RandR rejects a screen too small for a mode that
    // is still shown.
    if (set_screen(width, height)) return "the screen could not shrink";
    if (Reply<xcb_generic_error_t> error(xcb_request_check(
            c, xcb_randr_set_output_primary_checked(c, root, primary ? output : xcb_randr_output_t{XCB_NONE})));
        error)
        return "the primary mark was refused";
    return std::nullopt;
}

class RealScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Large enough for a 2560x1080 mode; every row shows its own mode.
        auto started = test_support::VirtualDisplay::start("2560x1440");
        if (started) {
            display_ = std::make_unique<test_support::VirtualDisplay>(std::move(*started));
        } else {
            failure_ = started.error();
        }
    }
    // RealScreenModes inherits these functions and the static pointer, so its suite starts a
    // server of its own in the same place.
    static void TearDownTestSuite() { display_.reset(); }

    // A server that did not start leaves display_ null; the test then stops here with the stored
    // reason, before its body dereferences the pointer.
    void SetUp() override { ASSERT_TRUE(display_) << failure_; }

    static presets::ScreenQuery screen_of_display() {
        return [] { return platform::primary_screen_size_of(display_->name()); };
    }

    static std::unique_ptr<test_support::VirtualDisplay> display_;
    static std::string failure_;
};
std::unique_ptr<test_support::VirtualDisplay> RealScreen::display_;
std::string RealScreen::failure_;

TEST_F(RealScreen, ReadsThroughDisplayOnly) {
    // No output marked primary, as on a bare server: the output showing a
    // picture stands for it.
    ASSERT_EQ(show_mode(display_->name(), 1600, 1000, false), std::nullopt);
    {
        const platform::EnvOverride env({{"DISPLAY", display_->name()}});
        EXPECT_EQ(platform::primary_screen_size(), (platform::ScreenSize{1600, 1000}));
    }
    // The server from the block above still runs during both passes, so a size here would mean it
    // was found by some way other than DISPLAY.
    for (const std::optional<std::string>& display : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const platform::EnvOverride env({{"DISPLAY", display}});
        EXPECT_EQ(platform::primary_screen_size(), std::nullopt);
    }
    // A display nobody serves (a Wayland session without X looks the same).
    EXPECT_EQ(platform::primary_screen_size_of(":4095"), std::nullopt);
}

struct ModeRow {
    std::string name{};
    std::uint16_t width{};
    std::uint16_t height{};
    bool native_size{};
    std::string screen_text{};
};

class RealScreenModes : public RealScreen, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(RealScreenModes, DirectStartAndTranslationFollowTheCurrentMode) {
    const ModeRow& row = GetParam();
    ASSERT_EQ(show_mode(display_->name(), row.width, row.height), std::nullopt);
    EXPECT_EQ(screen_of_display()(), (platform::ScreenSize{row.width, row.height}));

    test::LaunchFixture fixture;
    const platform::EnvOverride env({{"QUASTEL_HOME", (fixture.root / "none").string()}});
    jobs::JobSettings plan;
    plan.game_dir = fixture.game_dir().string();
    const platform::Command command = direct_start_command("/b/quastel", fixture.repo_dir(), fixture.project.repo, plan,
                                                           {}, fixture.workspace, screen_of_display());
    // The expected value is the same for all modes: a 1600x1000 screen also gets 2560x1440, so the
    // switch does not carry the screen's own size.
    const auto native = std::ranges::find(command.args, "QUASTEL_NATIVE_SIZE=2560x1440");
    EXPECT_EQ(native != command.args.end(), row.native_size);
    if (native != command.args.end()) {
        EXPECT_EQ(*(native - 1), "--set");
    }

    const auto translated = presets::translate_play_args(plan, "--res", screen_of_display());
    ASSERT_TRUE(translated.has_value());
    EXPECT_EQ(translated->notes.size(), row.native_size ? 1U : 0U);
    EXPECT_EQ(presets::size_text(records::OutputResolution::Screen, screen_of_display()), row.screen_text);
}

// The native size is expected for the two modes far from sixteen by nine (1.778): 2560x1080 is
// 2.37 and 1600x1000 is 1.6. 1366x768 is 1.779 and counts as near, yet its text is still fitted:
// 768 * 16 / 9 is 1365.3, and the row expects the even width 1364.
INSTANTIATE_TEST_SUITE_P(Modes, RealScreenModes,
                         ::testing::Values(ModeRow{"ultrawide 2560x1080", 2560, 1080, true, "1920x1080"},
                                           ModeRow{"full HD 1920x1080", 1920, 1080, false, "1920x1080"},
                                           ModeRow{"sixteen by nine 1280x720", 1280, 720, false, "1280x720"},
                                           ModeRow{"sixteen by ten 1600x1000", 1600, 1000, true, "1600x900"},
                                           ModeRow{"near 1366x768", 1366, 768, false, "1364x768"}),
                         kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::play
