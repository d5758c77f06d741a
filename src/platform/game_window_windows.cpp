// A game's window on Windows: the caption bits of its style, and the style
// change that makes it a popup over its nearest monitor's whole rectangle.
#include <windows.h>

#include <cstdint>

#include "platform/game_window.h"
#include "platform/lasting.h"

namespace kelvoranth::platform {
namespace {

// The handle again from its 32 significant bits, sign-extended as the
// system widens them.
HWND window_handle(WindowId window) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

class Win32GameWindows final : public GameWindows {
public:
    std::optional<FoundWindow> largest_window(std::uint32_t pid) const override {
        return largest_window_of_process(pid);
    }

    bool has_caption(WindowId window) const override {
        const auto style = static_cast<std::uint64_t>(GetWindowLongPtrW(window_handle(window), GWL_STYLE));
        return (style & WS_CAPTION) == WS_CAPTION;
    }

    void fit_to_monitor(WindowId window) const override {
        const HWND handle = window_handle(window);
        const auto style = static_cast<std::uint64_t>(GetWindowLongPtrW(handle, GWL_STYLE));
        const std::uint64_t popup =
            (style & ~std::uint64_t{WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW}) | WS_POPUP | WS_VISIBLE;
        SetWindowLongPtrW(handle, GWL_STYLE, static_cast<LONG_PTR>(popup));
        const auto extended = static_cast<std::uint64_t>(GetWindowLongPtrW(handle, GWL_EXSTYLE));
        const std::uint64_t edges = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
        SetWindowLongPtrW(handle, GWL_EXSTYLE, static_cast<LONG_PTR>(extended & ~edges));
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &info)) {
            const RECT& r = info.rcMonitor;
            SetWindowPos(handle, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        }
        SetForegroundWindow(handle);
    }
};

// Asked by detached threads that may outlive the program's statics.
constinit const Lasting<Win32GameWindows> win32_game_windows;

}  // namespace

const GameWindows& system_game_windows() { return win32_game_windows.value; }

bool game_window_lookup_available() { return true; }

}  // namespace kelvoranth::platform
