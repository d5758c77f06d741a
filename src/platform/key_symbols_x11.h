#pragma once
// platform/key_symbols_x11.h: Windows virtual-key codes and the X11 keysyms
// that name the same keys, in one table, for the X11 keyboard hook. Letters
// are their lower-case keysyms, as column 0 of a keymap holds them. Pure;
// inside platform/ only.

#include <cstdint>
#include <optional>

namespace kelvoranth::platform::x11 {

[[nodiscard]] std::optional<std::uint32_t> keysym_of_key(std::uint16_t key) noexcept;
[[nodiscard]] std::optional<std::uint16_t> key_of_keysym(std::uint32_t keysym) noexcept;

}  // namespace kelvoranth::platform::x11
