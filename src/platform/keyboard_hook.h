#pragma once
// platform/keyboard_hook.h: the system calls behind the controller keys: a
// desktop-wide keyboard hook on a thread of its own, the program of the
// window in front, and key injection. The decisions live with their callers.
//
// Windows hands the hook every key of the desktop (a low-level hook). X11
// hands out only keys taken beforehand: there the hook takes the keys its
// caller names (the scope), and only while a window of the scope's game
// process tree is the active one (_NET_ACTIVE_WINDOW and _NET_WM_PID); every
// key it is handed is swallowed or sent on again, and releases are seen
// wherever the focus is, so a key released after the game lost the front is
// still released. Without an X display (Wayland alone, or none) the hook
// answers that it is not available.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvoranth::platform {

class HeldProcess;

struct KeyboardEvent {
    std::uint16_t key = 0;  // a virtual-key code
    bool down = false;      // else a release
    bool injected = false;  // sent by a program, this one included
};

// What the hook is to take, where keys must be taken beforehand.
struct KeyboardHookScope {
    std::vector<std::uint16_t> keys;  // virtual-key codes; empty: nothing is taken
    // The running game's first process; none: no game, nothing is taken.
    std::shared_ptr<const HeldProcess> game;
    std::string game_program;  // the program the game was started from
};

// One hook's calls, sharing what the system keeps between them. Made once
// per hook owner; the hook's thread ends when the last copy is gone.
struct KeyboardHookCalls {
    // Starts the thread that owns the hook for as long as these calls live.
    // `on_key` runs on that thread for every key-down and key-up and answers
    // true to swallow the event. Fails when the thread cannot start or the
    // system has no such hook.
    std::function<std::expected<void, std::string>(std::function<bool(const KeyboardEvent&)> on_key)> start;
    // The full path of the program in front (UTF-8), or none. On X11 only
    // the scope's game program, while its window is the active one.
    std::function<std::optional<std::string>()> foreground_program;
    // Sends one key press or release as if typed.
    std::function<void(std::uint16_t key, bool release, bool extended)> inject;
    // Any thread; Windows needs no scope and ignores it.
    std::function<void(KeyboardHookScope scope)> set_scope;
    // Any thread: waits until the hook has taken up every scope set before
    // and answered every key the system had handed it; false when `limit`
    // ran out or no hook runs. For callers that must know (tests).
    std::function<bool(std::chrono::milliseconds limit)> settle;
};

[[nodiscard]] KeyboardHookCalls make_keyboard_hook();

// Whether a hook could run here at all: always on Windows; on X11 a display
// named by DISPLAY answers and offers key injection.
[[nodiscard]] bool keyboard_hook_available();

// Windows' own calls, which make_keyboard_hook wraps there.
[[nodiscard]] std::expected<void, std::string> start_keyboard_hook(std::function<bool(const KeyboardEvent&)> on_key);
[[nodiscard]] std::optional<std::string> foreground_program_path();
void inject_key(std::uint16_t key, bool release, bool extended);

}  // namespace kelvoranth::platform
