/*
 * Decides from plain values, with no system calls, whether a window shows a title bar and which
 * monitor it belongs to. Window state outranks the Motif hints in the first answer. The second
 * goes by shared area, and by distance only when the window overlaps no monitor.
 */
#include <algorithm>
#include <limits>

#include "platform/game_window.h"

namespace kelvoranth::platform {
namespace {

std::int64_t overlap(std::int64_t from_a, std::int64_t size_a, std::int64_t from_b, std::int64_t size_b) {
    return std::max<std::int64_t>(0, std::min(from_a + size_a, from_b + size_b) - std::max(from_a, from_b));
}

// Twice the centre, so odd sizes need no fractions.
std::int64_t doubled_centre(std::int64_t from, std::int64_t size) { return 2 * from + size; }

}  // namespace

bool has_caption(const DecorationFacts& facts) noexcept {
    if (facts.override_redirect || facts.fullscreen_state) return false;
    if (!facts.motif || (facts.motif->flags & motif_decorations_flag) == 0) return true;
    const std::uint32_t decorations = facts.motif->decorations;
    const bool title_named = (decorations & motif_decorate_title) != 0;
    // The all bit turns the list round: the other bits then name what to leave out, so all plus
    // title means no title bar, while title alone means there is one.
    return (decorations & motif_decorate_all) != 0 ? !title_named : title_named;
}

std::optional<ScreenRect> monitor_holding(const ScreenRect& window, std::span<const ScreenRect> monitors) noexcept {
    if (monitors.empty()) return std::nullopt;
    const ScreenRect* best = nullptr;
    std::int64_t best_area = 0;
    for (const ScreenRect& monitor : monitors) {
        const std::int64_t area = overlap(window.x, window.width, monitor.x, monitor.width) *
                                  overlap(window.y, window.height, monitor.y, monitor.height);
        // Strictly greater, so a tie keeps the monitor listed first, and one that merely touches
        // the window, with area 0, is not picked.
        if (area > best_area) best = &monitor, best_area = area;
    }
    if (best != nullptr) return *best;

    // Outside every monitor: the one whose rectangle is closest to the
    // window's centre (squared distance, in doubled units).
    const std::int64_t cx = doubled_centre(window.x, window.width);
    const std::int64_t cy = doubled_centre(window.y, window.height);
    std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
    for (const ScreenRect& monitor : monitors) {
        const std::int64_t left = 2 * std::int64_t{monitor.x};
        const std::int64_t top = 2 * std::int64_t{monitor.y};
        // Zero when the centre lies within the monitor's span. A window at x -300, 100 wide, has
        // cx -500, so a monitor starting at 0 gives dx 500, or 250 pixels.
        const std::int64_t dx = std::max({left - cx, std::int64_t{0}, cx - (left + 2 * std::int64_t{monitor.width})});
        const std::int64_t dy = std::max({top - cy, std::int64_t{0}, cy - (top + 2 * std::int64_t{monitor.height})});
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance < best_distance) best = &monitor, best_distance = distance;
    }
    return *best;
}

}  // namespace kelvoranth::platform
