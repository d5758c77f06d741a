#include "platform/key_session_xcb.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/key_symbols_x11.h"
#include "platform/process_ancestry.h"

namespace kelvoranth::platform::x11 {
namespace {

using xcb::reply_of;

// Enough to tell our keys' echoes from the player's: each echo arrives
// while the next few of our requests are still on their way.
constexpr std::size_t own_events_kept = 64;

// Grab modifiers to try one by one when another program already holds one
// of the combinations "any modifier" covers: none, Caps Lock, Num Lock and
// Shift in every mix.
constexpr std::array<std::uint16_t, 8> modifier_sets{
    0,
    XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
    XCB_MOD_MASK_SHIFT,
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2,
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
};

bool grab_succeeds(xcb_connection_t* c, xcb_window_t root, std::uint16_t modifiers, xcb_keycode_t keycode) {
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool taken = error == nullptr;
    std::free(error);
    return taken;
}

}  // namespace

KeySession::KeySession(xcb_connection_t* connection, xcb_window_t root, std::uint8_t xinput_opcode,
                       KeySessionAtoms atoms, std::function<bool(const KeyboardEvent&)> on_key)
    : connection_(connection), root_(root), xinput_opcode_(xinput_opcode), atoms_(atoms), on_key_(std::move(on_key)) {}

void KeySession::begin() {
    load_keymap();
    const std::uint32_t root_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &root_events);
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } releases{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(connection_, root_, 1, &releases.head);
    refresh_front();
}

void KeySession::handle(const xcb_generic_event_t& event) {
    const auto* bytes = &event;
    switch (event.response_type & 0x7F) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(bytes);
            on_core_key(key->detail, key->sequence, key->time, (event.response_type & 0x7F) == XCB_KEY_PRESS);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(bytes);
            if (changed->window == root_ && changed->atom == atoms_.active_window) refresh_front();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(bytes)->window == watched_) {
                watched_ = XCB_WINDOW_NONE;  // gone: nothing left to stop watching
                refresh_front();
            }
            break;
        case XCB_UNMAP_NOTIFY:
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(bytes)->window == watched_) refresh_front();
            break;
        case XCB_MAPPING_NOTIFY:
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(bytes)->request == XCB_MAPPING_KEYBOARD) {
                ungrab_all();
                load_keymap();
                refresh_front();
            }
            break;
        case XCB_GE_GENERIC: {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(bytes);
            if (generic->extension != xinput_opcode_ || generic->event_type != XCB_INPUT_RAW_KEY_RELEASE) break;
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_release_event_t*>(bytes);
            on_raw_release(static_cast<xcb_keycode_t>(raw->detail), raw->sequence, raw->time);
            break;
        }
        default: break;  // errors too: a window that went away mid-question
    }
}

void KeySession::set_scope(KeyboardHookScope scope) {
    scope_ = std::move(scope);
    // Keys leave or join the scope: drop every grab and take what is wanted now.
    ungrab_all();
    refresh_front();
}

void KeySession::end() {
    let_go_of_keyboard();
    ungrab_all();
    watch(XCB_WINDOW_NONE);
}

std::optional<std::string> KeySession::foreground_program() const {
    if (!game_in_front_) return std::nullopt;
    return scope_.game_program;
}

void KeySession::inject(std::uint16_t key, bool release) {
    const auto keycode = keycode_of(key);
    if (!keycode) return;
    if (deciding_)
        deferred_sends_.emplace_back(*keycode, release);
    else
        send(*keycode, release);
}

void KeySession::load_keymap() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    first_keycode_ = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    keysyms_.clear();
    const auto mapping = reply_of(connection_, xcb_get_keyboard_mapping_reply,
                                  xcb_get_keyboard_mapping(connection_, first_keycode_, count));
    if (!mapping || mapping->keysyms_per_keycode == 0) return;
    const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const auto length = static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    for (std::size_t at = 0; at < length; at += mapping->keysyms_per_keycode) keysyms_.push_back(all[at]);
}

std::optional<xcb_keycode_t> KeySession::keycode_of(std::uint16_t key) const {
    const auto keysym = keysym_of_key(key);
    if (!keysym) return std::nullopt;
    for (std::size_t index = 0; index < keysyms_.size(); ++index)
        if (keysyms_[index] == *keysym) return static_cast<xcb_keycode_t>(first_keycode_ + index);
    return std::nullopt;
}

std::optional<std::uint16_t> KeySession::key_of(xcb_keycode_t keycode) const {
    if (keycode < first_keycode_ || keycode - first_keycode_ >= static_cast<int>(keysyms_.size())) return std::nullopt;
    return key_of_keysym(keysyms_[keycode - first_keycode_]);
}

std::optional<std::uint32_t> KeySession::window_pid(xcb_window_t window) const {
    const auto reply = reply_of(connection_, xcb_get_property_reply,
                                xcb_get_property(connection_, 0, window, atoms_.wm_pid, XCB_ATOM_CARDINAL, 0, 1));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != static_cast<int>(sizeof(std::uint32_t)))
        return std::nullopt;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
    return pid;
}

void KeySession::refresh_front() {
    std::optional<xcb_window_t> active;
    const auto reply = reply_of(connection_, xcb_get_property_reply,
                                xcb_get_property(connection_, 0, root_, atoms_.active_window, XCB_ATOM_WINDOW, 0, 1));
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply.get()) == static_cast<int>(sizeof(xcb_window_t))) {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
        if (window != XCB_WINDOW_NONE) active = window;
    }
    bool in_front = false;
    if (active && scope_.game) {
        const auto pid = window_pid(*active);
        in_front = pid && is_in_process_tree(*pid, *scope_.game);
    }
    game_in_front_ = in_front;
    watch(in_front ? *active : xcb_window_t{XCB_WINDOW_NONE});

    const std::set<xcb_keycode_t> wanted = in_front ? wanted_keycodes() : std::set<xcb_keycode_t>{};
    for (auto it = grabbed_.begin(); it != grabbed_.end();) {
        const xcb_keycode_t keycode = it->first;
        ++it;
        if (!wanted.contains(keycode)) ungrab(keycode);
    }
    for (const xcb_keycode_t keycode : wanted)
        if (!grabbed_.contains(keycode)) grab(keycode);
}

void KeySession::watch(xcb_window_t window) {
    if (window == watched_) return;
    // Only our own interest in the window changes; its program's stays.
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    if (watched_ != XCB_WINDOW_NONE) xcb_change_window_attributes(connection_, watched_, XCB_CW_EVENT_MASK, &none);
    watched_ = window;
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (window != XCB_WINDOW_NONE) xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &structure);
}

std::set<xcb_keycode_t> KeySession::wanted_keycodes() const {
    std::set<xcb_keycode_t> wanted;
    for (const std::uint16_t key : scope_.keys)
        if (const auto keycode = keycode_of(key)) wanted.insert(*keycode);
    return wanted;
}

void KeySession::grab(xcb_keycode_t keycode) {
    if (grab_succeeds(connection_, root_, XCB_MOD_MASK_ANY, keycode)) {
        grabbed_[keycode] = {XCB_MOD_MASK_ANY};
        return;
    }
    // Another program holds one combination (a desktop shortcut): take the
    // others, so the key is still ours without modifiers.
    std::vector<std::uint16_t> taken;
    for (const std::uint16_t modifiers : modifier_sets)
        if (grab_succeeds(connection_, root_, modifiers, keycode)) taken.push_back(modifiers);
    if (!taken.empty()) grabbed_[keycode] = std::move(taken);
}

void KeySession::ungrab(xcb_keycode_t keycode) {
    const auto found = grabbed_.find(keycode);
    if (found == grabbed_.end()) return;
    for (const std::uint16_t modifiers : found->second) xcb_ungrab_key(connection_, keycode, root_, modifiers);
    grabbed_.erase(found);
}

void KeySession::ungrab_all() {
    while (!grabbed_.empty()) ungrab(grabbed_.begin()->first);
}

void KeySession::on_core_key(xcb_keycode_t keycode, std::uint16_t sequence, xcb_timestamp_t time, bool down) {
    // Our hold of the keyboard passes one key at a time and then freezes it;
    // any other key came through the passive grab of a key the hook takes.
    const bool through_hold = holds_keyboard_;
    if (!down) {
        if (const auto copy = awaiting_copy_.find(keycode); copy != awaiting_copy_.end() && copy->second == time) {
            awaiting_copy_.erase(copy);  // already answered from its raw event
            xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
            holds_keyboard_ = false;
            hold_keyboard_if_needed();
            return;
        }
    } else {
        awaiting_copy_.erase(keycode);
    }
    const bool own = take_own_event(keycode, sequence);
    const std::optional<std::uint16_t> key = key_of(keycode);
    deciding_ = true;
    const bool swallow = key && on_key_(KeyboardEvent{*key, down, own});
    deciding_ = false;
    if (through_hold && !swallow) {
        // Handed back to the server whole, to go where it would have gone:
        // sent again it would be dropped, as the key already counts as down.
        xcb_allow_events(connection_, XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
    } else {
        // Let go first, so what we send on reaches the window in front.
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    }
    holds_keyboard_ = false;
    if (down && swallow) swallowed_down_.insert(keycode);
    if (!down) swallowed_down_.erase(keycode);
    for (const auto& [sent, release] : std::exchange(deferred_sends_, {})) send(sent, release);
    // A key that is the game's after all, or another program's: sent on as it came.
    if (!through_hold && !swallow) send(keycode, !down);
    hold_keyboard_if_needed();
}

void KeySession::on_raw_release(xcb_keycode_t keycode, std::uint16_t sequence, xcb_timestamp_t time) {
    if (take_own_event(keycode, sequence)) return;
    // Only the swallowed keys: every other release reached its window.
    if (!swallowed_down_.contains(keycode)) return;
    if (holds_keyboard_) awaiting_copy_[keycode] = time;
    let_go_of_keyboard();
    swallowed_down_.erase(keycode);
    if (const std::optional<std::uint16_t> key = key_of(keycode)) (void)on_key_(KeyboardEvent{*key, false, false});
    hold_keyboard_if_needed();
}

void KeySession::let_go_of_keyboard() {
    if (!holds_keyboard_) return;
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    holds_keyboard_ = false;
}

void KeySession::hold_keyboard_if_needed() {
    if (swallowed_down_.empty() || holds_keyboard_) return;
    // Refused while another program holds the keyboard: the release then
    // reaches the game too, and the raw event still answers it. Held
    // frozen, one key let through at a time, so a key that is not ours can
    // be handed back to the server as it came.
    const xcb_grab_keyboard_cookie_t grab =
        xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
    xcb_discard_reply(connection_, grab.sequence);
    xcb_allow_events(connection_, XCB_ALLOW_SYNC_KEYBOARD, XCB_CURRENT_TIME);
    holds_keyboard_ = true;
}

void KeySession::send(xcb_keycode_t keycode, bool release) {
    const auto grabbed = grabbed_.find(keycode);
    // Lifted around the key, or our own grab would take it back: XTest keys
    // are handled before the server reads our next request.
    if (grabbed != grabbed_.end())
        for (const std::uint16_t modifiers : grabbed->second) xcb_ungrab_key(connection_, keycode, root_, modifiers);
    const xcb_void_cookie_t sent = xcb_test_fake_input(connection_, release ? XCB_KEY_RELEASE : XCB_KEY_PRESS, keycode,
                                                       XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    own_events_.push_back(OwnEvent{static_cast<std::uint16_t>(sent.sequence), keycode});
    if (own_events_.size() > own_events_kept) own_events_.pop_front();
    if (grabbed != grabbed_.end()) {
        for (const std::uint16_t modifiers : grabbed->second)
            xcb_grab_key(connection_, 0, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    } else {
        // A request after the key, so later events carry a later number.
        xcb_no_operation(connection_);
    }
}

bool KeySession::take_own_event(xcb_keycode_t keycode, std::uint16_t sequence) {
    for (auto it = own_events_.begin(); it != own_events_.end(); ++it) {
        if (it->sequence != sequence || it->keycode != keycode) continue;
        own_events_.erase(it);
        return true;
    }
    return false;
}

}  // namespace kelvoranth::platform::x11
