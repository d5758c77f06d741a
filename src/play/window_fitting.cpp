#include "play/window_fitting.h"

#include "platform/clock.h"
#include "platform/threads.h"

namespace kelvoranth::play {

void fit_game_window(const platform::GameWindows& windows, std::uint32_t pid) {
    const platform::Clock& clock = platform::clock();
    const auto start = clock.steady_now();
    auto deadline = std::chrono::steady_clock::duration(fitting_deadline);
    bool fitted = false;
    while (clock.steady_now() - start < deadline) {
        const std::optional<platform::FoundWindow> window = windows.largest_window(pid);
        if (!window || window->area <= fitting_smallest_area) {
            if (fitted) return;  // the fitted window is gone
            clock.sleep_for(fitting_poll);
        } else if (windows.has_caption(window->window)) {
            windows.fit_to_monitor(window->window);
            fitted = true;
            clock.sleep_for(fitting_pause_after_fit);
        } else {
            clock.sleep_for(fitted ? std::chrono::nanoseconds(fitting_pause_after_fit) : fitting_poll);
        }
        deadline = fitted ? std::chrono::steady_clock::duration(fitting_deadline_once_fitted)
                          : std::chrono::steady_clock::duration(fitting_deadline);
    }
}

void start_window_fitting(std::uint32_t pid) {
    if (!platform::game_window_lookup_available()) return;
    // Without a thread the window keeps its frame; the game runs all the same.
    (void)platform::start_detached([pid] {
        try {
            fit_game_window(platform::system_game_windows(), pid);
        } catch (...) {  // nothing may leave a detached thread; the window keeps its frame
        }
    });
}

}  // namespace kelvoranth::play
