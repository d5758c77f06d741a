#pragma once
// platform/key_session_xcb.h: the X11 keyboard hook's work on its own
// thread: which window is in front, the grabs on the root for the scope's
// keys while the game's window is, the keys handed to us, and what we send
// through XTest. Inside platform/ only; every member runs on the hook thread
// except where a comment says otherwise.
//
// A passive grab, once a grabbed key goes down, grabs the whole keyboard
// until that key comes up. We keep the keyboard while a key we swallowed is
// held, so its release comes to us and never to the game, and send every
// other key on as it came; the grab is let go around each key we send, or
// our own keys would come back to us. XInput 2's raw events, which reach the
// root whoever has the focus or a grab, tell the releases of the swallowed
// keys; the keyboard grab's own copy of such a release is then dropped.

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard_hook.h"
#include "platform/xcb_handles.h"

namespace kelvoranth::platform::x11 {

struct KeySessionAtoms {
    xcb_atom_t active_window = XCB_ATOM_NONE;
    xcb_atom_t wm_pid = XCB_ATOM_NONE;
};

class KeySession {
public:
    KeySession(xcb_connection_t* connection, xcb_window_t root, std::uint8_t xinput_opcode, KeySessionAtoms atoms,
               std::function<bool(const KeyboardEvent&)> on_key);

    // Reads the keymap and starts watching the root. Once, before any event.
    void begin();
    // One event from the server.
    void handle(const xcb_generic_event_t& event);
    // The new scope: the grabs follow it at once.
    void set_scope(KeyboardHookScope scope);
    // Gives up every grab, as the hook ends.
    void end();

    // For `on_key`, which runs inside `handle`.
    [[nodiscard]] std::optional<std::string> foreground_program() const;
    void inject(std::uint16_t key, bool release);

private:
    struct OwnEvent {
        std::uint16_t sequence;
        xcb_keycode_t keycode;
    };

    void load_keymap();
    void refresh_front();
    void watch(xcb_window_t window);
    [[nodiscard]] std::optional<std::uint32_t> window_pid(xcb_window_t window) const;
    [[nodiscard]] std::set<xcb_keycode_t> wanted_keycodes() const;
    void grab(xcb_keycode_t keycode);
    void ungrab(xcb_keycode_t keycode);
    void ungrab_all();
    void on_core_key(xcb_keycode_t keycode, std::uint16_t sequence, xcb_timestamp_t time, bool down);
    void on_raw_release(xcb_keycode_t keycode, std::uint16_t sequence, xcb_timestamp_t time);
    void let_go_of_keyboard();
    // Takes the keyboard while a swallowed key is down.
    void hold_keyboard_if_needed();
    // Sends a key as typed, past our own grab of it.
    void send(xcb_keycode_t keycode, bool release);
    [[nodiscard]] bool take_own_event(xcb_keycode_t keycode, std::uint16_t sequence);
    [[nodiscard]] std::optional<xcb_keycode_t> keycode_of(std::uint16_t key) const;
    [[nodiscard]] std::optional<std::uint16_t> key_of(xcb_keycode_t keycode) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t xinput_opcode_;
    KeySessionAtoms atoms_;
    std::function<bool(const KeyboardEvent&)> on_key_;

    KeyboardHookScope scope_;
    bool game_in_front_ = false;
    xcb_window_t watched_ = XCB_WINDOW_NONE;
    // Column 0 of the keymap, from its first keycode on.
    xcb_keycode_t first_keycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    // Each grabbed keycode with the modifier sets it is grabbed under.
    std::map<xcb_keycode_t, std::vector<std::uint16_t>> grabbed_;
    // Keys we sent, known by the request that sent them, so their echoes
    // among the raw events are not taken for the player's.
    std::deque<OwnEvent> own_events_;
    // Keys whose press the hook swallowed and that are still down.
    std::set<xcb_keycode_t> swallowed_down_;
    // Releases told by a raw event while we held the keyboard, by the time
    // the server gave them: the grab's copy follows and is dropped.
    std::map<xcb_keycode_t, xcb_timestamp_t> awaiting_copy_;
    bool holds_keyboard_ = false;
    // While `on_key` decides on a key our hold took, the keys it sends wait
    // here: they go out once the hold is given back, or the grab takes them.
    bool deciding_ = false;
    std::vector<std::pair<xcb_keycode_t, bool>> deferred_sends_;
};

}  // namespace kelvoranth::platform::x11
