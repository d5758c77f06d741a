#pragma once
// support/window_manager.h: a real window manager (openbox) on a virtual
// display, for the tests whose subject is what the desktop does to a window:
// its close above all, which a player's desktop asks of the window manager
// (a title bar's button, a task bar, Alt+F4) and the manager passes on to
// the program as WM_DELETE_WINDOW. Ended, with its children, when the
// object goes or the test process dies.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace kelvoranth::test_support {

class WindowManager {
public:
    // Starts openbox on `display` (":3") and waits until it manages the
    // screen (it names itself on the root window); fails with why it did not.
    [[nodiscard]] static std::expected<WindowManager, std::string> start(const std::string& display);

    WindowManager(WindowManager&& other) noexcept;
    WindowManager& operator=(WindowManager&& other) noexcept;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    // The windows the manager manages whose _NET_WM_PID is `pid`.
    [[nodiscard]] std::vector<std::uint32_t> windows_of(pid_t pid) const;
    // Asks the manager to close `window` as the desktop's close button does
    // (_NET_CLOSE_WINDOW to the root window); true once the X server has
    // taken the request (a round trip before the connection closes, since a
    // request still unread when its sender hangs up can be dropped).
    [[nodiscard]] bool close(std::uint32_t window) const;

private:
    WindowManager(pid_t manager, std::string display) noexcept : manager_(manager), display_(std::move(display)) {}
    void stop() noexcept;

    pid_t manager_ = -1;
    std::string display_;
};

}  // namespace kelvoranth::test_support
