#include "platform/key_symbols_x11.h"

#include <array>
#include <utility>

namespace kelvoranth::platform::x11 {
namespace {

struct KeyName {
    std::uint16_t key;     // virtual-key code
    std::uint32_t keysym;  // X11 keysym
};

// Every key a controller control may take; the modifiers, the Windows keys
// and the like never are, so they have no row. Letters, digits and the
// function keys run in blocks (below).
constexpr std::array<KeyName, 43> named_keys{{
    {0x08, 0xff08},      // Backspace
    {0x09, 0xff09},      // Tab
    {0x0C, 0xff0b},      // Clear
    {0x0D, 0xff0d},      // Enter (Return)
    {0x13, 0xff13},      // Pause
    {0x1B, 0xff1b},      // Esc
    {0x20, 0x0020},      // Space
    {0x21, 0xff55},      // Page Up
    {0x22, 0xff56},      // Page Down
    {0x23, 0xff57},      // End
    {0x24, 0xff50},      // Home
    {0x25, 0xff51},      // Left arrow
    {0x26, 0xff52},      // Up arrow
    {0x27, 0xff53},      // Right arrow
    {0x28, 0xff54},      // Down arrow
    {0x2D, 0xff63},      // Insert
    {0x2E, 0xffff},      // Delete
    {0x6A, 0xffaa},      // keypad *
    {0x6B, 0xffab},      // keypad +
    {0x6C, 0xffac},      // keypad separator
    {0x6D, 0xffad},      // keypad -
    {0x6E, 0xffae},      // keypad .
    {0x6F, 0xffaf},      // keypad /
    {0xBA, 0x003b},      // ;
    {0xBB, 0x003d},      // =
    {0xBC, 0x002c},      // ,
    {0xBD, 0x002d},      // -
    {0xBE, 0x002e},      // .
    {0xBF, 0x002f},      // /
    {0xC0, 0x0060},      // `
    {0xDB, 0x005b},      // [
    {0xDC, 0x005c},      // backslash
    {0xDD, 0x005d},      // ]
    {0xDE, 0x0027},      // '
    {0xE2, 0x003c},      // the key beside left Shift on ISO boards
    {0xAD, 0x1008ff12},  // volume mute
    {0xAE, 0x1008ff11},  // volume down
    {0xAF, 0x1008ff13},  // volume up
    {0xB0, 0x1008ff17},  // next track
    {0xB1, 0x1008ff16},  // previous track
    {0xB2, 0x1008ff15},  // stop
    {0xB3, 0x1008ff14},  // play and pause
    {0x5F, 0x1008ff2f},  // sleep
}};

struct KeyBlock {
    std::uint16_t first_key;
    std::uint16_t last_key;
    std::uint32_t first_keysym;
};

constexpr std::array<KeyBlock, 4> key_blocks{{
    {0x30, 0x39, 0x0030},  // 0-9
    {0x41, 0x5A, 0x0061},  // A-Z as a-z
    {0x60, 0x69, 0xffb0},  // keypad 0-9
    {0x70, 0x87, 0xffbe},  // F1-F24
}};

}  // namespace

std::optional<std::uint32_t> keysym_of_key(std::uint16_t key) noexcept {
    for (const KeyBlock& block : key_blocks)
        if (key >= block.first_key && key <= block.last_key) return block.first_keysym + (key - block.first_key);
    for (const KeyName& name : named_keys)
        if (name.key == key) return name.keysym;
    return std::nullopt;
}

std::optional<std::uint16_t> key_of_keysym(std::uint32_t keysym) noexcept {
    for (const KeyBlock& block : key_blocks) {
        const std::uint32_t last = block.first_keysym + (block.last_key - block.first_key);
        if (keysym >= block.first_keysym && keysym <= last)
            return static_cast<std::uint16_t>(block.first_key + (keysym - block.first_keysym));
    }
    // Upper-case letters, where a keymap lists them first.
    if (keysym >= 0x41 && keysym <= 0x5A) return static_cast<std::uint16_t>(keysym);
    for (const KeyName& name : named_keys)
        if (name.keysym == keysym) return name.key;
    return std::nullopt;
}

}  // namespace kelvoranth::platform::x11
