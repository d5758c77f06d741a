// The window walk over XCB. Not Xlib: its default error handler ends the
// process when a window closes between our listing it and asking about it,
// while XCB hands every error back as a value we can drop.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/window_lookup.h"
#include "platform/xcb_handles.h"

namespace kelvoranth::platform {
namespace {

using xcb::Connection;
using xcb::Reply;
using xcb::reply_of;

struct Atoms {
    xcb_atom_t client_list_stacking = XCB_ATOM_NONE;
    xcb_atom_t client_list = XCB_ATOM_NONE;
    xcb_atom_t wm_pid = XCB_ATOM_NONE;
};

// Only atoms some client has made: a name nobody interned can be set on no
// window, and the lookup must not leave new atoms behind on the server.
Atoms existing_atoms(xcb_connection_t* connection) {
    const auto ask = [connection](const char* name) {
        return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t stacking = ask("_NET_CLIENT_LIST_STACKING");
    const xcb_intern_atom_cookie_t list = ask("_NET_CLIENT_LIST");
    const xcb_intern_atom_cookie_t pid = ask("_NET_WM_PID");
    const auto atom = [connection](xcb_intern_atom_cookie_t cookie) {
        const auto reply = reply_of(connection, xcb_intern_atom_reply, cookie);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    Atoms atoms;
    atoms.client_list_stacking = atom(stacking);
    atoms.client_list = atom(list);
    atoms.wm_pid = atom(pid);
    return atoms;
}

// A window manager's list on the root, as stored (oldest or lowest first);
// none when the root does not hold it as a list of windows.
std::optional<std::vector<xcb_window_t>> window_list_property(xcb_connection_t* connection, xcb_window_t root,
                                                              xcb_atom_t property) {
    if (property == XCB_ATOM_NONE) return std::nullopt;
    // The length counts 32-bit units; the server sends no more than there is.
    constexpr std::uint32_t whole_property = std::numeric_limits<std::uint32_t>::max() / 4;
    const auto reply = reply_of(connection, xcb_get_property_reply,
                                xcb_get_property(connection, 0, root, property, XCB_ATOM_WINDOW, 0, whole_property));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32) return std::nullopt;
    const auto bytes = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    std::vector<xcb_window_t> windows(bytes / sizeof(xcb_window_t));
    if (!windows.empty())
        std::memcpy(windows.data(), xcb_get_property_value(reply.get()), windows.size() * sizeof(xcb_window_t));
    return windows;
}

// The top-level windows, topmost first. A window manager that keeps a
// client list names the program windows it manages (the root's children
// would be its frames); the stacking list runs bottom to top, the plain one
// in mapping order, so both are walked from their end. Without a window
// manager the root's children are the program windows, also bottom to top.
std::vector<xcb_window_t> top_level_windows(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms) {
    auto listed = window_list_property(connection, root, atoms.client_list_stacking);
    if (!listed) listed = window_list_property(connection, root, atoms.client_list);
    if (listed) return {listed->rbegin(), listed->rend()};

    const auto tree = reply_of(connection, xcb_query_tree_reply, xcb_query_tree(connection, root));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
    return {std::reverse_iterator(children + count), std::reverse_iterator(children)};
}

// _NET_WM_PID when it is what the convention says: one 32-bit CARDINAL.
std::optional<std::uint32_t> pid_value(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || reply->bytes_after != 0 ||
        xcb_get_property_value_length(reply) != static_cast<int>(sizeof(std::uint32_t)))
        return std::nullopt;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply), sizeof pid);
    return pid;
}

struct Questions {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t pid;
    xcb_get_geometry_cookie_t geometry;
};

xcb_window_t root_of_screen(xcb_connection_t* connection, int screen_number) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skipped = 0; skipped < screen_number && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

std::optional<FoundWindow> largest_window_of_process(std::uint32_t pid) {
    const std::optional<std::string> display = env_var("DISPLAY");
    // XCB reads the real environment for an empty name, behind our seam.
    if (!display || display->empty()) return std::nullopt;
    int screen_number = 0;
    const Connection connection(xcb_connect(display->c_str(), &screen_number));
    if (!connection || xcb_connection_has_error(connection.get()) != 0) return std::nullopt;
    const xcb_window_t root = root_of_screen(connection.get(), screen_number);
    if (root == XCB_WINDOW_NONE) return std::nullopt;

    const Atoms atoms = existing_atoms(connection.get());
    if (atoms.wm_pid == XCB_ATOM_NONE) return std::nullopt;  // no window says whose it is

    // All questions go out before the first answer is awaited: one round
    // trip for the whole walk instead of three per window.
    std::vector<Questions> asked;
    for (const xcb_window_t window : top_level_windows(connection.get(), root, atoms)) {
        asked.push_back({window, xcb_get_window_attributes(connection.get(), window),
                         xcb_get_property(connection.get(), 0, window, atoms.wm_pid, XCB_ATOM_CARDINAL, 0, 1),
                         xcb_get_geometry(connection.get(), window)});
    }

    WindowSearch search{.pid = pid};
    xcb_connection_t* const c = connection.get();
    for (const Questions& questions : asked) {
        const auto attributes = reply_of(c, xcb_get_window_attributes_reply, questions.attributes);
        const auto pid_property = reply_of(c, xcb_get_property_reply, questions.pid);
        const auto geometry = reply_of(c, xcb_get_geometry_reply, questions.geometry);
        const std::int64_t area = geometry ? std::int64_t{geometry->width} * std::int64_t{geometry->height} : 0;
        consider_window(search, WindowFacts{
                                    .window = questions.window,
                                    .pid = pid_value(pid_property.get()),
                                    .is_visible = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE,
                                    .area = area,
                                });
    }
    return found_window(search);
}

}  // namespace kelvoranth::platform
