#include "platform/window_lookup.h"

namespace kelvoranth::platform {

void consider_window(WindowSearch& search, const WindowFacts& facts) noexcept {
    if (!facts.is_visible || facts.pid != search.pid) return;
    if (facts.area > search.area) {
        search.area = facts.area;
        search.window = facts.window;
    }
}

std::optional<FoundWindow> found_window(const WindowSearch& search) noexcept {
    // The area starts at 0 and only grows, so a window here has a positive area.
    if (search.window == 0) return std::nullopt;
    return FoundWindow{search.window, search.area};
}

}  // namespace kelvoranth::platform
