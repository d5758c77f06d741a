// app/window_state.h: the remembered size, place and flags of each window
// between runs, kept in ".window-state.json". Pure text conversion; any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kelvoranth::app {

struct WindowState {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool visible = true;
    bool decorated = false;
    bool fullscreen = false;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

using WindowStates = std::map<std::string, WindowState, std::less<>>;

inline constexpr std::string_view window_state_file_name = ".window-state.json";

// Every window but `splash` and `updater`.
[[nodiscard]] bool remembers_window_state(std::string_view label);

// Unreadable text, or a window entry that does not fit, reads as nothing remembered for it.
[[nodiscard]] WindowStates read_window_states(std::string_view text);
[[nodiscard]] std::string write_window_states(const WindowStates& states);

}  // namespace kelvoranth::app
