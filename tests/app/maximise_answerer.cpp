/*
 * Listens on the root window of an X display for client messages asking to maximise or restore a
 * window, and carries them out itself. The start function connects, looks up the atoms, selects
 * the root's events and only then launches a thread that runs the event loop. From there each
 * message goes through answer to maximise or restore, and both end in place. The map of earlier
 * geometries is what tells a maximised window from a normal one. Destroying the object ends the
 * thread through a pipe.
 */
#include "maximise_answerer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace kelvoranth::app::testing {

// Outside the unnamed namespace: the answerer's state, a type of its header, holds these.
struct Geometry {
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
};

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 means the atom is created when no client has named it yet, so the lookup does not
    // depend on who starts first.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

}  // namespace

struct MaximiseAnswerer::State {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_atom_t wm_state = XCB_ATOM_NONE, max_vert = XCB_ATOM_NONE, max_horz = XCB_ATOM_NONE;
    std::map<xcb_window_t, Geometry> restore_to;  // the maximised windows
    int stop_pipe[2] = {-1, -1};
    std::thread thread;

    // The thread is joined before the pipe and connection it uses are closed. After a failed start
    // there is no thread and unset descriptors are still -1, so just what was opened is released.
    ~State() {
        if (thread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write(stop_pipe[1], &byte, 1);
            thread.join();
        }
        for (int fd : stop_pipe)
            if (fd >= 0) ::close(fd);
        if (connection != nullptr) xcb_disconnect(connection);
    }

    void maximise(xcb_window_t window) {
        // A second request must not overwrite the saved geometry with the full-screen one, or
        // restore would have nothing to go back to.
        if (restore_to.contains(window)) return;
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (geometry == nullptr) return;
        restore_to[window] = Geometry{geometry->x, geometry->y, geometry->width, geometry->height};
        std::free(geometry);
        // The state first: the client reads it when the resize reaches it.
        const xcb_atom_t states[] = {max_vert, max_horz};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wm_state, XCB_ATOM_ATOM, 32, 2, states);
        place(window, Geometry{0, 0, screen->width_in_pixels, screen->height_in_pixels});
    }

    void restore(xcb_window_t window) {
        const auto found = restore_to.find(window);
        if (found == restore_to.end()) return;
        const Geometry back = found->second;
        restore_to.erase(found);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wm_state, XCB_ATOM_ATOM, 32, 0, nullptr);
        place(window, back);
    }

    void place(xcb_window_t window, Geometry g) {
        // A negative position keeps its bits when widened: -5 becomes 0xFFFFFFFB, which the server
        // reads as -5 again.
        const std::uint32_t values[] = {static_cast<std::uint32_t>(g.x), static_cast<std::uint32_t>(g.y), g.width,
                                        g.height};
        xcb_configure_window(
            connection, window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        // Requests wait in xcb's buffer; without the flush they could stay there while the loop
        // sleeps in poll. It also sends the property change queued before.
        xcb_flush(connection);
    }

    // _NET_WM_STATE: data[0] is remove (0), add (1) or toggle (2); data[1]
    // and data[2] the states. Only the two maximised states are answered.
    void answer(const xcb_client_message_event_t& message) {
        if (message.type != wm_state || message.format != 32) return;
        const std::uint32_t* data = message.data.data32;
        const bool about_maximising =
            data[1] == max_vert || data[1] == max_horz || data[2] == max_vert || data[2] == max_horz;
        if (!about_maximising) return;
        const bool maximised = restore_to.contains(message.window);
        // A toggle is decided by the map: data[0] of 2 for a window already in it gives false, so
        // the window is restored.
        const bool want = data[0] == 1 || (data[0] == 2 && !maximised);
        if (want)
            maximise(message.window);
        else
            restore(message.window);
    }

    void loop() {
        pollfd fds[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
        while (true) {
            // Drained before each poll, since waiting for a geometry reply may already have moved
            // events from the socket into xcb's queue, where poll cannot see them.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                // Events sent by another client carry the top bit: a client message arrives as
                // 161, and 161 & 0x7F is 33.
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE)
                    answer(*reinterpret_cast<xcb_client_message_event_t*>(event));
                std::free(event);
            }
            if (xcb_connection_has_error(connection) != 0) return;
            if (::poll(fds, 2, -1) < 0) continue;
            if ((fds[1].revents & POLLIN) != 0) return;
        }
    }
};

std::expected<std::unique_ptr<MaximiseAnswerer>, std::string> MaximiseAnswerer::start() {
    auto state = std::make_unique<State>();
    state->connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(state->connection) != 0)
        return std::unexpected(std::string("no connection to the display"));
    state->screen = xcb_setup_roots_iterator(xcb_get_setup(state->connection)).data;
    state->wm_state = atom(state->connection, "_NET_WM_STATE");
    state->max_vert = atom(state->connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    state->max_horz = atom(state->connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    // Requests to the window manager are sent to the root window for those
    // that listen to its children's changes.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // The checked call waits for the server's verdict, so the selection is in force before start
    // returns.
    xcb_generic_error_t* error =
        xcb_request_check(state->connection, xcb_change_window_attributes_checked(state->connection, state->screen->root,
                                                                                  XCB_CW_EVENT_MASK, mask));
    if (error != nullptr) {
        std::free(error);
        return std::unexpected(std::string("could not listen on the root window"));
    }
    if (::pipe2(state->stop_pipe, O_CLOEXEC) != 0) return std::unexpected(std::string("no pipe"));
    // The State stays at this address when its unique_ptr is moved into the answerer.
    State* raw = state.get();
    state->thread = std::thread([raw] { raw->loop(); });
    return std::unique_ptr<MaximiseAnswerer>(new MaximiseAnswerer(std::move(state)));
}

MaximiseAnswerer::MaximiseAnswerer(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is a complete type that unique_ptr can delete.
MaximiseAnswerer::~MaximiseAnswerer() = default;

}  // namespace kelvoranth::app::testing
