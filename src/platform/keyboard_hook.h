#pragma once
// platform/keyboard_hook.h: the system calls behind the controller keys: a
// desktop-wide low-level keyboard hook on a thread of its own, the program
// of the window in front, and key injection. Windows only; here each answers
// that it is not available. The decisions live with their callers.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace kelvoranth::platform {

struct KeyboardEvent {
    std::uint16_t key = 0;  // a virtual-key code
    bool down = false;      // else a release
    bool injected = false;  // sent by a program, this one included
};

// Starts the thread that owns the hook and pumps its messages for the life
// of the process. `on_key` runs on that thread for every key-down and
// key-up and answers true to swallow the event. Fails when the thread
// cannot start or the system has no such hook.
[[nodiscard]] std::expected<void, std::string> start_keyboard_hook(std::function<bool(const KeyboardEvent&)> on_key);

// The full image path of the foreground window's process (UTF-8), or none.
[[nodiscard]] std::optional<std::string> foreground_program_path();

// Sends one key press or release as if typed.
void inject_key(std::uint16_t key, bool release, bool extended);

}  // namespace kelvoranth::platform
