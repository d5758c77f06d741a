// A stand-in for a game, for the splash tests: once the hold file named by
// its one argument is gone (at once without one) it shows one 640×480
// window in the middle of the screen, marked with its process id, then
// waits to be ended. XCB, as the launcher's own X code.
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t interned = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return interned;
}

}  // namespace

int main(int argc, char** argv) {
    for (int waited = 0; argc > 1 && std::filesystem::exists(argv[1]) && waited < 6000; ++waited)
        std::this_thread::sleep_for(20ms);

    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* const c = connection.get();
    if (xcb_connection_has_error(c) != 0) return 3;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    constexpr std::uint16_t width = 640;
    constexpr std::uint16_t height = 480;
    const auto x = static_cast<std::int16_t>((screen->width_in_pixels - width) / 2);
    const auto y = static_cast<std::int16_t>((screen->height_in_pixels - height) / 2);
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t green = 0x2E8B57;  // what the screenshots show of the game
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &green);
    const auto pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const char title[] = "Fake game";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_map_window(c, window);
    xcb_flush(c);
    std::this_thread::sleep_for(120s);
    return 0;
}
