// A stand-in game window for the controller-key tests: one window on the
// display named by DISPLAY, marked with this process's _NET_WM_PID, that
// prints "ready <window>" once shown and then one line per key it is sent,
// "press <keysym>" or "release <keysym>" (the keysym in hexadecimal, from
// column 0 of the keymap). Runs until it is killed or its display ends.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) return 2;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;

    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (mapping == nullptr) return 3;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_EXPOSURE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const char* name = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) return 4;
    const auto pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::free(atom);
    xcb_map_window(c, window);
    xcb_flush(c);

    bool told = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const auto type = event->response_type & 0x7F;
        if (type == XCB_EXPOSE && !told) {
            std::printf("ready %u\n", window);
            told = true;
        } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const xcb_keysym_t keysym = keysyms[(key->detail - setup->min_keycode) * mapping->keysyms_per_keycode];
            std::printf("%s %x\n", type == XCB_KEY_PRESS ? "press" : "release", keysym);
        }
        std::fflush(stdout);
        std::free(event);
    }
    return 0;
}
