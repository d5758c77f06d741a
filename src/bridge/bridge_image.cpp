/*
 * Joins the image bytes and their separate size symbol, both defined elsewhere, into one span
 * without copying.
 */
#include "bridge/bridge_image.h"

#include <cstddef>

extern "C" const std::uint8_t kv_pad_bridge_image[];
extern "C" const std::uint64_t kv_pad_bridge_image_size;

namespace kelvoranth::bridge {

std::span<const std::uint8_t> pad_bridge_image() noexcept {
    return {kv_pad_bridge_image, static_cast<std::size_t>(kv_pad_bridge_image_size)};
}

}  // namespace kelvoranth::bridge
