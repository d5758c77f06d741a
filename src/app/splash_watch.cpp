#include "app/splash_watch.h"

#include <optional>

#include "app/splash_page.h"
#include "platform/clock.h"

namespace kelvoranth::app {
namespace {

using Clock = std::chrono::steady_clock;

// An earlier splash still up is reused (reloaded with the new picture); one
// that is closing is waited for; without one a new window is built. False:
// no window to watch with.
bool show_splash(SplashWindows& windows, SplashState& state, const platform::Clock& clock) {
    bool closed = false;
    if (auto held = state.record.lock()) closed = (*held)->closed;
    if (windows.exists()) {
        if (!closed) {
            windows.run_script(splash_reload_script);
            return true;
        }
        const Clock::time_point first_look = clock.steady_now();
        while (windows.exists()) {
            if (clock.steady_now() - first_look >= splash_closing_limit) return false;
            clock.sleep_for(splash_closing_poll);
        }
    }
    if (auto held = state.record.lock()) (*held)->closed = false;
    return windows.open(splash_address);
}

enum class Watched { fade, newer_splash };

// The job no longer runs this process: the game has ended (or another
// program runs in its place).
bool game_ended(const jobs::SharedJob& job, std::uint32_t pid) {
    auto held = job->lock();
    if (!held) return true;
    const std::optional<pid_t>& running = (*held)->pid;
    return !running || static_cast<std::uint32_t>(*running) != pid;
}

Watched watch(const platform::GameWindows& games, SplashState& state, const SplashRun& run,
              const platform::Clock& clock) {
    const Clock::time_point start = clock.steady_now();
    clock.sleep_for(splash_first_wait);
    std::optional<Clock::time_point> first_seen;
    std::optional<Clock::time_point> steady_since;
    for (;; clock.sleep_for(splash_poll)) {
        const Clock::time_point now = clock.steady_now();
        if (now - start >= splash_longest || state.dismissed.load()) return Watched::fade;
        if (!state.if_current(run.generation, [](SplashRecord&) {})) return Watched::newer_splash;
        if (game_ended(run.job, run.pid)) return Watched::fade;

        const std::optional<platform::FoundWindow> window = games.largest_window(run.pid);
        if (!window || window->area <= splash_smallest_game_window) {
            first_seen.reset();
            steady_since.reset();
            continue;
        }
        if (!first_seen) first_seen = now;
        if (run.fullscreen && now - *first_seen < splash_caption_grace && games.has_caption(window->window)) continue;
        if (!steady_since) steady_since = now;
        if (now - *steady_since >= splash_steady) return Watched::fade;
    }
}

}  // namespace

void run_splash_window(SplashWindows& windows, const platform::GameWindows& games, SplashState& state,
                       const SplashRun& run) {
    const platform::Clock& clock = platform::clock();
    if (!show_splash(windows, state, clock)) {
        (void)state.end_if_current(run.generation);
        return;
    }
    if (watch(games, state, run, clock) == Watched::newer_splash) return;

    // Posted, so the lock is not held while the main thread works.
    (void)state.if_current(run.generation, [&](SplashRecord&) { windows.run_script(splash_fade_script); });
    clock.sleep_for(splash_fade_wait);
    (void)state.if_current(run.generation, [&](SplashRecord& record) {
        record.picture.reset();
        record.colour.clear();
        record.closed = true;
        windows.close();
    });
}

}  // namespace kelvoranth::app
