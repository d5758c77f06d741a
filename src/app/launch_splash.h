#pragma once
// app/launch_splash.h: the window face's part of a game's start: when the
// shell has filled the application-handle slot and windows can be looked up
// (X11), the game folder's splash picture is prepared and a splash thread
// started for it. Runner's thread; returns at once.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/splash_state.h"
#include "launcher/jobs/services.h"

namespace kelvoranth::app {

// The game folder's picture stored in `state` under a new generation;
// none (nothing changed) when the folder asks for no usable splash.
[[nodiscard]] std::optional<std::uint64_t> prepare_launch_splash(SplashState& state,
                                                                 const std::filesystem::path& game_folder);

// The hook itself, over the process's splash record and handle slot.
void show_launch_splash(const jobs::LaunchSplashStart& start);

// Gives the window face's job services the hook.
void add_launch_splash(jobs::JobServices& services);

}  // namespace kelvoranth::app
