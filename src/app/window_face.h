// app/window_face.h: the window start: the settings folder made, the
// application context, the launcher state, the shell with its notifier and
// tickers, and the main loop. Main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/shared.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::app {

// True when no argument follows the program path but ones that begin with
// "-psn_", and the player wants to play on open.
[[nodiscard]] bool arms_autoplay(std::span<const std::string> args, bool play_on_open);

// The settings read again (after the folder adoption), the state loaded with
// `changed` and the network services, autoplay armed as the arguments say.
[[nodiscard]] std::shared_ptr<Shared> load_shared_state(const jobs::ChangeSignal& changed,
                                                        std::span<const std::string> args,
                                                        std::shared_ptr<net::NetServices> net = nullptr);

// Runs the window until it closes; the exit code.
[[nodiscard]] int run_window(std::span<const std::string> args);

// Test mode: when this variable names a file, the window saves its picture
// there as PNG once the page has shown, then closes.
inline constexpr std::string_view window_picture_variable = "KELVORANTH_WINDOW_PICTURE";

// Bench mode: when this variable names a file, the window runs its text as
// the body of an async page function once the page has loaded, and prints
// the answer on standard output ("window script: …"); the window stays open.
// bench/window-cost scripts an hour of use this way.
inline constexpr std::string_view window_script_variable = "KELVORANTH_WINDOW_SCRIPT";

class Shell;
// Main thread; arranges the picture and the close on the shell's loop.
void save_picture_then_quit(Shell& shell, std::filesystem::path png);
// Main thread; arranges the script's run on the shell's loop.
void run_page_script(Shell& shell, std::filesystem::path script);

}  // namespace kelvoranth::app
