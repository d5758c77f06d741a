// The window walk on Windows: EnumWindows goes from the top of the Z order
// down and calls the step below once per top-level window.
#include <windows.h>

#include <cstdint>

#include "platform/window_lookup.h"

namespace kelvoranth::platform {
namespace {

// A window handle keeps only 32 significant bits, so 32- and 64-bit
// programs can hand handles to each other; the system widens them with sign
// extension, and so does the caller that turns a WindowId back into a handle.
WindowId window_id(HWND window) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window)); }

// A signed 32-bit difference that wraps instead of overflowing, as the
// rectangle's coordinates are differenced on the system itself.
std::int32_t span(LONG from, LONG to) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

// Always TRUE: the walk never stops early.
BOOL CALLBACK consider_top_level_window(HWND window, LPARAM search_address) {
    auto& search = *reinterpret_cast<WindowSearch*>(search_address);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.pid || !IsWindowVisible(window)) return TRUE;

    // A failed read leaves the zeroed rectangle: an area of 0, which never wins.
    RECT rectangle{};
    GetWindowRect(window, &rectangle);
    const std::int64_t area =
        std::int64_t{span(rectangle.left, rectangle.right)} * std::int64_t{span(rectangle.top, rectangle.bottom)};
    consider_window(search, WindowFacts{window_id(window), std::uint32_t{owner}, true, area});
    return TRUE;
}

}  // namespace

std::optional<FoundWindow> largest_window_of_process(std::uint32_t pid) {
    WindowSearch search{.pid = pid};
    EnumWindows(consider_top_level_window, reinterpret_cast<LPARAM>(&search));
    return found_window(search);
}

}  // namespace kelvoranth::platform
