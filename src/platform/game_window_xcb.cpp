// A game's window over XCB: its decorations read and dropped, its monitor
// found through RandR. Not Xlib, for the lookup's reason: the game may
// close its window between two of our questions, and XCB hands that error
// back as a value.
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/game_window.h"
#include "platform/lasting.h"
#include "platform/xcb_handles.h"

namespace kelvoranth::platform {
namespace {

using xcb::Connection;
using xcb::reply_of;

// The screen pointer leads into setup data that the connection owns, so it is valid only as long
// as the connection beside it.
struct Display {
    Connection connection;
    xcb_screen_t* screen = nullptr;
    [[nodiscard]] xcb_connection_t* c() const { return connection.get(); }
};

std::optional<Display> open_display() {
    const std::optional<std::string> name = env_var("DISPLAY");
    // XCB reads the real environment for an empty name, behind our seam.
    if (!name || name->empty()) return std::nullopt;
    int screen_number = 0;
    Display display{Connection(xcb_connect(name->c_str(), &screen_number))};
    // xcb_connect hands back a connection object even when it fails, so the error state has to be
    // asked for separately.
    if (!display.connection || xcb_connection_has_error(display.c()) != 0) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.c()));
    // XCB lists screens as an iterator without random access. A display name ending in .1 gives
    // screen number 1, so one entry is skipped; a number past the end runs rem down to 0 and is
    // refused below.
    for (int skipped = 0; skipped < screen_number && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
    if (screens.rem == 0) return std::nullopt;
    display.screen = screens.data;
    return display;
}

// `create` false: only an atom some client has made, so reading leaves no
// new names behind on the server.
xcb_atom_t atom_named(xcb_connection_t* c, const char* name, bool create) {
    // The third argument of the request is "only if it exists", hence the inverted flag. An
    // unknown name and a failed request both come out as XCB_ATOM_NONE, which callers test for.
    const auto reply = reply_of(c, xcb_intern_atom_reply,
                                xcb_intern_atom(c, create ? 0 : 1, static_cast<std::uint16_t>(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<MotifHints> motif_hints(const xcb_get_property_reply_t* reply) {
    // The length is in bytes: five 32-bit fields make 20. A shorter property is refused whole, so
    // the copy below cannot read past the reply.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply) < 20) return std::nullopt;
    std::array<std::uint32_t, 5> fields{};
    std::memcpy(fields.data(), xcb_get_property_value(reply), sizeof fields);
    return MotifHints{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

bool holds_atom(const xcb_get_property_reply_t* reply, xcb_atom_t wanted) {
    // An atom that does not exist yet comes in as XCB_ATOM_NONE and cannot be in the list, so the
    // answer is no without looking.
    if (reply == nullptr || wanted == XCB_ATOM_NONE || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    // Bytes to atoms: a 12-byte value holds 3.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / sizeof(xcb_atom_t);
    std::vector<xcb_atom_t> atoms(count);
    if (count > 0) std::memcpy(atoms.data(), xcb_get_property_value(reply), count * sizeof(xcb_atom_t));
    for (const xcb_atom_t atom : atoms)
        if (atom == wanted) return true;
    return false;
}

// The monitors RandR 1.5 names (a desktop may split one output into
// several), else the CRTCs that show a picture, else the whole screen.
std::vector<ScreenRect> monitors_of(const Display& display) {
    xcb_connection_t* const c = display.c();
    const xcb_window_t root = display.screen->root;
    std::vector<ScreenRect> monitors;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    // The version is asked only if the server has the extension, because XCB shuts down a
    // connection that sends a request of a missing one. The empty reply otherwise makes at_least
    // false for every minor version, which leads to the whole-screen fallback.
    const auto version = randr != nullptr && randr->present != 0
                             ? reply_of(c, xcb_randr_query_version_reply, xcb_randr_query_version(c, 1, 5))
                             : xcb::Reply<xcb_randr_query_version_reply_t>();
    // Version 1.3 passes at_least(3) but not at_least(5); 2.0 passes both, whatever its minor
    // number.
    const auto at_least = [&](std::uint32_t minor) {
        return version &&
               (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= minor));
    };
    if (at_least(5)) {
        // The final 1 asks for active monitors only.
        if (const auto reply = reply_of(c, xcb_randr_get_monitors_reply, xcb_randr_get_monitors(c, root, 1))) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it))
                monitors.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
        }
    }
    // Reached on servers older than 1.5, and also when the 1.5 request failed or listed nothing.
    // The "current" request needs 1.3 and returns what the server already knows, without probing
    // the outputs again.
    if (monitors.empty() && at_least(3)) {
        const auto resources =
            reply_of(c, xcb_randr_get_screen_resources_current_reply, xcb_randr_get_screen_resources_current(c, root));
        if (resources) {
            const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
            const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
            for (int index = 0; index < count; ++index) {
                const auto crtc = reply_of(c, xcb_randr_get_crtc_info_reply,
                                           xcb_randr_get_crtc_info(c, crtcs[index], resources->config_timestamp));
                // A CRTC without a mode is switched off and has no picture area to place a window
                // on.
                if (crtc && crtc->mode != XCB_NONE) monitors.push_back({crtc->x, crtc->y, crtc->width, crtc->height});
            }
        }
    }
    // Keeps the list from ever being empty, so monitor_holding always has a rectangle to return
    // for it.
    if (monitors.empty()) monitors.push_back({0, 0, display.screen->width_in_pixels, display.screen->height_in_pixels});
    return monitors;
}

// Where the window is on the root, however deep a window manager's frames
// have put it.
std::optional<ScreenRect> window_rect(const Display& display, xcb_window_t window) {
    xcb_connection_t* const c = display.c();
    const auto geometry = reply_of(c, xcb_get_geometry_reply, xcb_get_geometry(c, window));
    // Geometry gives a position relative to the parent, which may be a frame, so only its size is
    // used. Translating the window's own corner (0, 0) gives the root position: a window at (4,
    // 24) inside a borderless frame at (100, 100) comes out at (104, 124).
    const auto origin =
        reply_of(c, xcb_translate_coordinates_reply, xcb_translate_coordinates(c, window, display.screen->root, 0, 0));
    if (!geometry || !origin) return std::nullopt;
    return ScreenRect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

// The window manager's way to bring a window forward; with no window
// manager to ask, the focus is set directly.
void bring_forward(const Display& display, xcb_window_t window) {
    xcb_connection_t* const c = display.c();
    const xcb_atom_t active = atom_named(c, "_NET_ACTIVE_WINDOW", false);
    const xcb_atom_t wm_check = atom_named(c, "_NET_SUPPORTING_WM_CHECK", false);
    const auto checked = wm_check == XCB_ATOM_NONE
                             ? xcb::Reply<xcb_get_property_reply_t>()
                             : reply_of(c, xcb_get_property_reply,
                                        xcb_get_property(c, 0, display.screen->root, wm_check, XCB_ATOM_WINDOW, 0, 1));
    // A window manager that follows the convention keeps one window id, 4 bytes, in this root
    // property. Anything else counts as no manager.
    const bool managed =
        checked && checked->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(checked.get()) == 4;
    if (managed && active != XCB_ATOM_NONE) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = active;
        message.data.data32[0] = 2;  // asked for by a pager-like tool: not held back as focus stealing
        message.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root, where the window manager listens with these masks; the window to
        // activate is named inside the message.
        xcb_send_event(c, 0, display.screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        // The server refuses focus for a window that is not viewable, so the caller maps it first.
        // If the window later goes away, focus reverts to the pointer root.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
}

// Holds no state: each question about a window's caption or place opens its own connection and
// closes it on return.
class XcbGameWindows final : public GameWindows {
public:
    std::optional<FoundWindow> largest_window(std::uint32_t pid) const override {
        return largest_window_of_process(pid);
    }

    bool has_caption(WindowId window) const override {
        const std::optional<Display> display = open_display();
        if (!display) return false;
        xcb_connection_t* const c = display->c();
        const xcb_atom_t motif = atom_named(c, "_MOTIF_WM_HINTS", false);
        const xcb_atom_t state = atom_named(c, "_NET_WM_STATE", false);
        const xcb_atom_t fullscreen = atom_named(c, "_NET_WM_STATE_FULLSCREEN", false);
        // All three requests go out before the first reply is awaited, so they share one round
        // trip instead of costing three.
        const auto attributes_cookie = xcb_get_window_attributes(c, window);
        // The length counts 32-bit units, so 5 covers the 20 bytes motif_hints requires. If the
        // atom does not exist, the server answers with an error and the reply is not used.
        const auto motif_cookie = xcb_get_property(c, 0, window, motif, XCB_GET_PROPERTY_TYPE_ANY, 0, 5);
        const auto state_cookie = xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64);
        const auto attributes = reply_of(c, xcb_get_window_attributes_reply, attributes_cookie);
        const auto motif_reply = reply_of(c, xcb_get_property_reply, motif_cookie);
        const auto state_reply = reply_of(c, xcb_get_property_reply, state_cookie);
        if (!attributes) return false;  // gone
        DecorationFacts facts;
        facts.override_redirect = attributes->override_redirect != 0;
        facts.fullscreen_state = holds_atom(state_reply.get(), fullscreen);
        if (motif != XCB_ATOM_NONE) facts.motif = motif_hints(motif_reply.get());
        // Qualified because the member of the same name hides the free function that holds the
        // rules.
        return platform::has_caption(facts);
    }

    // Drops the decorations, moves and raises the window, maps it, then brings it forward. The
    // server handles one connection's requests in the order sent, so this order is what it sees. A
    // window that vanishes midway only makes the remaining requests fail.
    void fit_to_monitor(WindowId window) const override {
        const std::optional<Display> display = open_display();
        if (!display) return;
        xcb_connection_t* const c = display->c();
        // Created if missing, since a property cannot be written under a name the server does not
        // know.
        const xcb_atom_t motif = atom_named(c, "_MOTIF_WM_HINTS", true);
        if (motif != XCB_ATOM_NONE) {
            const MotifHints& hints = motif_no_decorations;
            const std::array<std::uint32_t, 5> fields{hints.flags, hints.functions, hints.decorations, hints.input_mode,
                                                      hints.status};
            // The property's type is the same atom as its name, as Motif has it. The count is in
            // 32-bit items, not bytes.
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motif, motif, 32,
                                static_cast<std::uint32_t>(fields.size()), fields.data());
        }
        const std::vector<ScreenRect> monitors = monitors_of(*display);
        const std::optional<ScreenRect> where = window_rect(*display, window);
        const std::optional<ScreenRect> monitor = where ? monitor_holding(*where, monitors) : std::nullopt;
        if (monitor) {
            // Values must follow the order of the mask bits, lowest first: x, y, width, height,
            // stacking. A monitor left of the origin keeps its sign through the cast: -1920
            // travels as 0xFFFFF880, and the server reads it back as -1920.
            const std::array<std::uint32_t, 5> values{static_cast<std::uint32_t>(monitor->x),
                                                      static_cast<std::uint32_t>(monitor->y), monitor->width,
                                                      monitor->height, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c, window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values.data());
        } else {
            // With no position known for the window, its place and size are left alone and it is
            // only raised.
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
        // Has no effect on a window already shown, and must come before the focus request in
        // bring_forward.
        xcb_map_window(c, window);
        bring_forward(*display, window);
        // A round trip, so every request has reached the server before the
        // connection closes.
        (void)reply_of(c, xcb_get_input_focus_reply, xcb_get_input_focus(c));
    }
};

// Asked by detached threads that may outlive the program's statics.
constinit const Lasting<XcbGameWindows> xcb_game_windows;

}  // namespace

const GameWindows& system_game_windows() { return xcb_game_windows.value; }

// Makes and drops a real connection on each call, so the answer is about this moment: a display
// that is unset or unreachable gives false.
bool game_window_lookup_available() { return open_display().has_value(); }

}  // namespace kelvoranth::platform
