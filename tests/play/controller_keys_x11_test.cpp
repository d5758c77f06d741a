// The controller keys on a real X server: a stand-in game window (a helper
// program whose pid is the play's), a second program's window, the hook
// taking keys through its root grabs and sending through XTest, and keys
// pressed from here through XTest as a keyboard would. No window manager
// runs: the test sets _NET_ACTIVE_WINDOW and the focus as one would.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard_hook.h"
#include "platform/stop_programs.h"
#include "play/controller/key_hook.h"
#include "support/virtual_display.h"

extern char** environ;

namespace kelvoranth::play::controller {
namespace {

using namespace std::chrono_literals;

// Keysyms as the helper prints them.
constexpr std::uint32_t sym_space = 0x20, sym_return = 0xff0d, sym_f5 = 0xffc2;
constexpr std::uint16_t key_space = 0x20;
// Long enough for a loaded machine; only reached when something is wrong.
constexpr auto patience = 20s;

std::string line(const char* what, std::uint32_t keysym) {
    char text[32];
    std::snprintf(text, sizeof text, "%s %x", what, keysym);
    return text;
}

struct Disconnect {
    void operator()(xcb_connection_t* c) const noexcept { xcb_disconnect(c); }
};
struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};

// The helper window program, its output read line by line.
class KeyClient {
public:
    KeyClient() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        char* argv[] = {const_cast<char*>(KV_KEY_CLIENT), nullptr};
        if (posix_spawn(&pid_, KV_KEY_CLIENT, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        output_ = ends[0];
        const std::optional<std::string> ready = next_line();
        if (ready && ready->starts_with("ready ")) window_ = static_cast<xcb_window_t>(std::stoul(ready->substr(6)));
    }
    KeyClient(const KeyClient&) = delete;
    KeyClient& operator=(const KeyClient&) = delete;
    ~KeyClient() {
        close();
        if (output_ >= 0) ::close(output_);
    }

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] xcb_window_t window() const { return window_; }

    // Ends the program, its window with it, and reaps it.
    void close() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // The lines up to and including `wanted`; without it, all that came
    // before the output went quiet for too long.
    std::vector<std::string> lines_until(const std::string& wanted) {
        std::vector<std::string> seen;
        while (const std::optional<std::string> next = next_line()) {
            seen.push_back(*next);
            if (*next == wanted) break;
        }
        return seen;
    }

private:
    std::optional<std::string> next_line() {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return text;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) return std::nullopt;
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char bytes[256];
            const ssize_t got = ::read(output_, bytes, sizeof bytes);
            if (got <= 0) return std::nullopt;
            buffer_.append(bytes, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::string buffer_;
};

class ControllerKeysX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A server of our own: the tests grab keys and write on the root.
        auto started = test_support::VirtualDisplay::start();
        ASSERT_TRUE(started) << started.error();
        display_ = std::make_unique<test_support::VirtualDisplay>(std::move(*started));
        // The hook and the helper programs read DISPLAY. No other thread runs yet.
        ::setenv("DISPLAY", display_->name().c_str(), 1);
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(display_) << "no display to test on";
        connection_.reset(xcb_connect(display_->name().c_str(), nullptr));
        ASSERT_EQ(xcb_connection_has_error(c()), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c())).data->root;
        active_atom_ = atom("_NET_ACTIVE_WINDOW");
        keyboard_ = players_keyboard();
        ASSERT_NE(keyboard_, 0) << "the display has no keyboard of its own";
        game_ = std::make_unique<KeyClient>();
        other_ = std::make_unique<KeyClient>();
        ASSERT_NE(game_->window(), XCB_WINDOW_NONE);
        ASSERT_NE(other_->window(), XCB_WINDOW_NONE);

        calls_ = platform::make_keyboard_hook();
        KeyHookSystem system;
        system.start_hook = calls_.start;
        system.foreground_program = calls_.foreground_program;
        system.inject = [inject = calls_.inject](const KeyInjection& key) { inject(key.key, key.release, key.extended); };
        system.set_scope = calls_.set_scope;
        // The program file is not read here: it has no bindings of its own.
        system.scan = [](const std::string&, std::function<void(bool)> done) { done(false); };
        system.report = [this](std::string_view text) { reports_.emplace_back(text); };
        hook_ = ControllerKeyHook::make(std::move(system));

        // `a` moved to Space: Space becomes Enter, Enter is blocked.
        hook_->install(true, KeyBindings{{"a", key_space}});
        auto held = platform::HeldProcess::hold(game_->pid());
        ASSERT_TRUE(held);
        held_game_ = std::make_shared<const platform::HeldProcess>(std::move(*held));
        hook_->game_started(held_game_, "/games/quastel/release/quastel");
        ASSERT_TRUE(reports_.empty()) << reports_.front();
    }

    void TearDown() override {
        hook_.reset();
        calls_ = {};  // the last owner of the hook: its thread gives up every grab and ends
        game_.reset();
        other_.reset();
        if (connection_) {
            xcb_delete_property(c(), root_, active_atom_);
            sync();
        }
    }

    xcb_connection_t* c() const { return connection_.get(); }

    xcb_atom_t atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeBlock> reply(xcb_intern_atom_reply(
            c(), xcb_intern_atom(c(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void sync() { std::free(xcb_get_input_focus_reply(c(), xcb_get_input_focus(c()), nullptr)); }

    // The hook has seen everything so far and answered it.
    void settle() { ASSERT_TRUE(calls_.settle(std::chrono::duration_cast<std::chrono::milliseconds>(patience))); }

    // As a window manager brings a window forward.
    void bring_to_front(const KeyClient& client) {
        const xcb_window_t window = client.window();
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, root_, active_atom_, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_set_input_focus(c(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
        settle();
    }

    xcb_keycode_t keycode(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c());
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeBlock> mapping(
            xcb_get_keyboard_mapping_reply(c(), xcb_get_keyboard_mapping(c(), setup->min_keycode, count), nullptr));
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int index = 0; index < count; ++index)
            if (keysyms[index * mapping->keysyms_per_keycode] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + index);
        ADD_FAILURE() << "no keycode for " << std::hex << keysym;
        return 0;
    }

    // The display's own keyboard, a device apart from the one XTest's core
    // keys come from, which the hook sends through: as a player's keyboard.
    std::uint8_t players_keyboard() {
        const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c(), &xcb_input_id);
        if (xinput == nullptr || xinput->present == 0) return 0;
        device_key_press_ = static_cast<std::uint8_t>(xinput->first_event + XCB_INPUT_DEVICE_KEY_PRESS);
        device_key_release_ = static_cast<std::uint8_t>(xinput->first_event + XCB_INPUT_DEVICE_KEY_RELEASE);
        const std::unique_ptr<xcb_input_xi_query_device_reply_t, FreeBlock> devices(
            xcb_input_xi_query_device_reply(c(), xcb_input_xi_query_device(c(), XCB_INPUT_DEVICE_ALL), nullptr));
        if (!devices) return 0;
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
             xcb_input_xi_device_info_next(&it)) {
            const std::string name(xcb_input_xi_device_info_name(it.data),
                                   static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD && !name.contains("XTEST"))
                return static_cast<std::uint8_t>(it.data->deviceid);
        }
        return 0;
    }

    // One key as typed on the player's keyboard, reaching the server now.
    void type_at_once(std::uint32_t keysym, bool release) {
        xcb_test_fake_input(c(), release ? device_key_release_ : device_key_press_, keycode(keysym), XCB_CURRENT_TIME,
                            root_, 0, 0, keyboard_);
        sync();
    }
    // The same, answered by the hook before the next.
    void type(std::uint32_t keysym, bool release) {
        type_at_once(keysym, release);
        settle();
    }
    void press(std::uint32_t keysym) { type(keysym, false); }
    void release(std::uint32_t keysym) { type(keysym, true); }
    // F5 is no control's key: once its release arrives, every key before it has been answered.
    void tap_marker() {
        press(sym_f5);
        release(sym_f5);
    }

    // The keys the server holds down now, of those asked about.
    std::vector<std::uint32_t> held_of(std::initializer_list<std::uint32_t> keysyms) {
        settle();
        const std::unique_ptr<xcb_query_keymap_reply_t, FreeBlock> keymap(
            xcb_query_keymap_reply(c(), xcb_query_keymap(c()), nullptr));
        std::vector<std::uint32_t> held;
        for (const std::uint32_t keysym : keysyms) {
            const xcb_keycode_t code = keycode(keysym);
            if ((keymap->keys[code / 8] & (1U << (code % 8))) != 0) held.push_back(keysym);
        }
        return held;
    }

    static std::unique_ptr<test_support::VirtualDisplay> display_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t active_atom_ = XCB_ATOM_NONE;
    std::uint8_t keyboard_ = 0;
    std::uint8_t device_key_press_ = 0;
    std::uint8_t device_key_release_ = 0;
    std::unique_ptr<KeyClient> game_;
    std::unique_ptr<KeyClient> other_;
    platform::KeyboardHookCalls calls_;
    std::shared_ptr<ControllerKeyHook> hook_;
    std::shared_ptr<const platform::HeldProcess> held_game_;
    std::vector<std::string> reports_;
};

std::unique_ptr<test_support::VirtualDisplay> ControllerKeysX11::display_;

TEST_F(ControllerKeysX11, TheMovedKeyReachesTheGameAsItsDefaultAndTheDefaultIsBlocked) {
    bring_to_front(*game_);
    press(sym_space);
    release(sym_space);
    press(sym_return);
    release(sym_return);
    tap_marker();
    // Space came as one Enter, pressed and released; Enter itself, pressed
    // and released, never reached the game.
    EXPECT_EQ(game_->lines_until(line("release", sym_f5)),
              (std::vector<std::string>{line("press", sym_return), line("release", sym_return), line("press", sym_f5),
                                        line("release", sym_f5)}));
    EXPECT_TRUE(held_of({sym_space, sym_return}).empty());

    // The other program was never handed a key.
    bring_to_front(*other_);
    tap_marker();
    EXPECT_EQ(other_->lines_until(line("release", sym_f5)),
              (std::vector<std::string>{line("press", sym_f5), line("release", sym_f5)}));
}

TEST_F(ControllerKeysX11, WithAnotherWindowInFrontNeitherKeyIsTouched) {
    bring_to_front(*other_);
    press(sym_space);
    release(sym_space);
    press(sym_return);
    release(sym_return);
    tap_marker();
    EXPECT_EQ(other_->lines_until(line("release", sym_f5)),
              (std::vector<std::string>{line("press", sym_space), line("release", sym_space), line("press", sym_return),
                                        line("release", sym_return), line("press", sym_f5), line("release", sym_f5)}));
    // The game, its window behind, heard nothing.
    bring_to_front(*game_);
    tap_marker();
    EXPECT_EQ(game_->lines_until(line("release", sym_f5)),
              (std::vector<std::string>{line("press", sym_f5), line("release", sym_f5)}));
}

TEST_F(ControllerKeysX11, TheGameClosingMidPressLeavesNoKeyHeld) {
    bring_to_front(*game_);
    press(sym_space);
    ASSERT_EQ(game_->lines_until(line("press", sym_return)).back(), line("press", sym_return));
    // The game ends with Space still down, and the play with it.
    game_->close();
    hook_->game_ended(held_game_);
    settle();
    release(sym_space);
    EXPECT_TRUE(held_of({sym_space, sym_return}).empty());
}

TEST_F(ControllerKeysX11, AFocusChangeBetweenPressAndReleaseStillReleasesTheSentKey) {
    bring_to_front(*game_);
    press(sym_space);
    ASSERT_EQ(game_->lines_until(line("press", sym_return)).back(), line("press", sym_return));
    bring_to_front(*other_);
    release(sym_space);
    tap_marker();
    // Enter's release goes where the focus now is, Space's nowhere; nothing stays down.
    EXPECT_EQ(other_->lines_until(line("release", sym_f5)),
              (std::vector<std::string>{line("release", sym_return), line("press", sym_f5), line("release", sym_f5)}));
    EXPECT_TRUE(held_of({sym_space, sym_return}).empty());
}

// A key the hook's hold of the keyboard takes is handed back to the server,
// not typed again: a copy of a key the player holds down would be dropped.
TEST_F(ControllerKeysX11, AKeyTypedWhileTheMovedKeyIsHeldReachesTheGame) {
    bring_to_front(*game_);
    press(sym_space);
    // The hook holds the whole keyboard now: F5 comes to it and is sent on.
    tap_marker();
    release(sym_space);
    EXPECT_EQ(game_->lines_until(line("release", sym_return)),
              (std::vector<std::string>{line("press", sym_return), line("press", sym_f5), line("release", sym_f5),
                                        line("release", sym_return)}));
    EXPECT_TRUE(held_of({sym_space, sym_return, sym_f5}).empty());
}

TEST_F(ControllerKeysX11, AKeyPressedAtOnceAfterTheMovedKeysReleaseReachesTheGame) {
    bring_to_front(*game_);
    press(sym_space);
    ASSERT_EQ(game_->lines_until(line("press", sym_return)).back(), line("press", sym_return));
    // No wait between: F5 may come while the hook still holds the keyboard.
    type_at_once(sym_space, true);
    type_at_once(sym_f5, false);
    type_at_once(sym_f5, true);
    // F5 may be at the server before the hook has answered Space's release,
    // so Enter's release may come after it: only F5's own order is fixed.
    std::vector<std::string> seen = game_->lines_until(line("release", sym_f5));
    if (std::ranges::find(seen, line("release", sym_return)) == seen.end())
        std::ranges::copy(game_->lines_until(line("release", sym_return)), std::back_inserter(seen));
    std::vector<std::string> sorted = seen;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted,
              (std::vector<std::string>{line("press", sym_f5), line("release", sym_return), line("release", sym_f5)}))
        << ::testing::PrintToString(seen);
    EXPECT_LT(std::ranges::find(seen, line("press", sym_f5)), std::ranges::find(seen, line("release", sym_f5)));
    EXPECT_TRUE(held_of({sym_space, sym_return, sym_f5}).empty());
}

}  // namespace
}  // namespace kelvoranth::play::controller
