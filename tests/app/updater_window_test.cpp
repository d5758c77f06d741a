// The updater window in the real shell under a virtual display: `update_now`
// opens it and hides the main window, `leave_update` brings the main window
// back, a second `update_now` only brings the open window to the front, and
// a successful restart ends the program with the main window still hidden.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "launcher_window.h"
#include "selfupdate/updater.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

selfupdate::Release newer_release() {
    return {"v2.2.2",
            {{"Kelvoranth", 10, "sha256:" + std::string(64, 'a')},
             {"kelvoranth-window.so", 10, "sha256:" + std::string(64, 'b')}}};
}

selfupdate::DownloadedUpdate downloaded_files() {
    return {{"/updates/v2.2.2/Kelvoranth", std::string(64, 'a'), 10},
            {"/updates/v2.2.2/kelvoranth-window.so", std::string(64, 'b'), 10}};
}

class UpdaterWindow : public LauncherWindowTest {
protected:
    void adjust_dispatch(actions::DispatchServices& dispatch) override {
        // The swap itself is the self-update's own test; here it succeeds.
        dispatch.apply_update = [this](const selfupdate::DownloadedUpdate&) -> std::expected<pid_t, std::string> {
            ++applied;
            return 4242;
        };
    }

    void set_updater(selfupdate::UpdaterState state) {
        auto held = shared->state.lock();
        ASSERT_TRUE(held);
        selfupdate::updater_of(**held).set_state(std::move(state), newer_release());
    }

    std::string act(std::string_view type) {
        return in_page("try { return JSON.stringify(await window.kelvoranth.invoke('act', {action: {type: '" +
                       std::string(type) + "'}})); } catch (e) { return 'refused: ' + e; }");
    }

    std::string in_updater(const std::string& body) { return call_page(*shell, body, 60s, "updater"); }

    std::atomic<int> applied{0};
};

TEST_F(UpdaterWindow, UpdateNowInStateCurrentOpensNothing) {
    set_updater(selfupdate::Current{});
    EXPECT_EQ(act("update_now"), "\"refused: No update is ready.\"");
    spin_until([] { return false; }, 1s);
    EXPECT_FALSE(shell->window_shown("updater"));
    EXPECT_TRUE(shell->window_shown("main"));
}

TEST_F(UpdaterWindow, UpdateNowSwapsTheWindowsAndLeaveUpdateSwapsThemBack) {
    set_updater(selfupdate::Downloading{});
    EXPECT_EQ(act("update_now"), "\"null\"");
    ASSERT_TRUE(spin_until([&] { return shell->page_loaded("updater"); })) << "the updater page did not load";
    EXPECT_TRUE(spin_until([&] { return !shell->window_shown("main"); }, 10s)) << "the main window stayed up";

    // The updater's own page, reading the snapshot's `updater` keys: a
    // download whose size is not known yet.
    std::string text;
    spin_until(
        [&] {
            return (text = in_updater("return document.body.innerText;")).find("Preparing update") != std::string::npos;
        },
        30s);
    EXPECT_NE(text.find("Preparing update"), std::string::npos) << text;
    save_picture("updater-window-downloading.png", "updater");

    // Asked again while it is open: the same window, still one.
    EXPECT_EQ(in_updater("window.__marker = 'first'; return 'set';"), "\"set\"");
    EXPECT_EQ(in_updater("try { return JSON.stringify(await window.kelvoranth.invoke('act', {action: {type: "
                         "'update_now'}})); } catch (e) { return 'refused: ' + e; }"),
              "\"null\"");
    spin_until([] { return false; }, 1s);
    EXPECT_EQ(in_updater("return window.__marker;"), "\"first\"");

    // "Not now" in the updater's page sends `leave_update`; the window it
    // came from closes, so its answer may never arrive.
    EXPECT_EQ(in_updater("window.kelvoranth.invoke('act', {action: {type: 'leave_update'}}).catch(() => {}); "
                         "return 'sent';"),
              "\"sent\"");
    EXPECT_TRUE(spin_until([&] { return shell->window_shown("main") && !shell->window_shown("updater"); }, 10s));
    save_picture("updater-left-main-back.png");

    // The download goes on: the record is unchanged.
    auto held = shared->state.lock();
    ASSERT_TRUE(held);
    EXPECT_TRUE(std::holds_alternative<selfupdate::Downloading>(selfupdate::updater_of(**held).state()));
}

TEST_F(UpdaterWindow, ADownloadedUpdateRestartsWithoutBringingTheMainWindowBack) {
    set_updater(selfupdate::Downloaded{downloaded_files()});
    EXPECT_EQ(act("update_now"), "\"null\"");
    ASSERT_TRUE(spin_until([&] { return shell->page_loaded("updater"); }));
    // The page waits a moment in its installing phase, then asks for the restart.
    EXPECT_TRUE(spin_until([&] { return shell->exiting_for_update(); }, 30s))
        << in_updater("return document.body.innerText;");
    EXPECT_EQ(applied.load(), 1);
    EXPECT_FALSE(shell->window_shown("main"));
}

}  // namespace
}  // namespace kelvoranth::app
