#pragma once
// launcher/answers/controls.h: the runtime's 24 controller controls in their
// fixed order, each with its id (the key of `controller_key_bindings`), its
// English label and its default key (a Windows virtual-key code). A table
// built at compile time; any thread.

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvoranth::answers {

struct ControllerControl {
    std::string_view id;
    std::string_view label;
    std::uint16_t default_key;
};

inline constexpr std::array<ControllerControl, 24> controller_controls{{
    {"menu", "Menu", 0x1B},
    {"view", "View", 0x09},
    {"a", "A", 0x0D},
    {"b", "B", 0x08},
    {"x", "X", 0x58},
    {"y", "Y", 0x59},
    {"up", "D-pad up", 0x26},
    {"down", "D-pad down", 0x28},
    {"left", "D-pad left", 0x25},
    {"right", "D-pad right", 0x27},
    {"left_shoulder", "Left shoulder", 0x51},
    {"right_shoulder", "Right shoulder", 0x45},
    {"left_stick_click", "Left stick click", 0x46},
    {"right_stick_click", "Right stick click", 0x48},
    {"left_stick_up", "Left stick up", 0x57},
    {"left_stick_left", "Left stick left", 0x41},
    {"left_stick_down", "Left stick down", 0x53},
    {"left_stick_right", "Left stick right", 0x44},
    {"right_stick_up", "Right stick up", 0x49},
    {"right_stick_left", "Right stick left", 0x4A},
    {"right_stick_down", "Right stick down", 0x4B},
    {"right_stick_right", "Right stick right", 0x4C},
    {"left_trigger", "Left trigger", 0x5A},
    {"right_trigger", "Right trigger", 0x43},
}};

}  // namespace kelvoranth::answers
