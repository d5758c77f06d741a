#include "app/launch_splash.h"

#include <memory>
#include <utility>

#include "app/splash_watch.h"
#include "platform/game_window.h"
#include "platform/threads.h"

namespace kelvoranth::app {

std::optional<std::uint64_t> prepare_launch_splash(SplashState& state, const std::filesystem::path& game_folder) {
    std::optional<SplashPicture> picture = load_splash_picture(game_folder);
    if (!picture) return std::nullopt;
    return state.prepare(std::move(*picture));
}

void show_launch_splash(const jobs::LaunchSplashStart& start) {
    std::shared_ptr<SplashWindows> handle = read_app_handle_slot();
    if (!handle) return;
    // Without a window lookup the splash could never see the game's window
    // and would cover it for the whole 180 s: better none at all.
    if (!platform::game_window_lookup_available()) return;
    SplashState& state = splash_state();
    const std::optional<std::uint64_t> generation = prepare_launch_splash(state, start.game_folder);
    if (!generation) return;
    SplashRun run{*generation, start.pid, start.fullscreen, start.job};
    auto started = platform::start_detached([handle, run, &state] {
        try {
            run_splash_window(*handle, platform::system_game_windows(), state, run);
        } catch (...) {
            // The shell went away under the thread: nothing is left to close.
            try {
                (void)state.end_if_current(run.generation);
            } catch (...) {  // nothing may leave a detached thread
            }
        }
    });
    if (!started) (void)state.end_if_current(*generation);
}

void add_launch_splash(jobs::JobServices& services) {
    if (!services.launch_splash) services.launch_splash = show_launch_splash;
}

}  // namespace kelvoranth::app
