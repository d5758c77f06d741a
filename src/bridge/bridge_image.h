#pragma once
// bridge/bridge_image.h: the complete file image of the controller bridge
// library, as the build made it. Any thread.

#include <cstdint>
#include <span>

namespace kelvoranth::bridge {

[[nodiscard]] std::span<const std::uint8_t> pad_bridge_image() noexcept;

}  // namespace kelvoranth::bridge
