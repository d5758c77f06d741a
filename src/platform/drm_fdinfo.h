#pragma once
// platform/drm_fdinfo.h: the video memory that DRM clients hold, as the
// kernel tells it in /proc/<pid>/fdinfo/<fd> of an open GPU device file
// ("drm-driver:", "drm-client-id:", "drm-memory-vram: 1024 KiB", ...).
// Pure reading rules; any thread.
//
// One client (one open of the device) can stand behind several entries: a
// descriptor shared with a child or duplicated, so a tree's total counts
// each client once, by its driver, device and client id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::platform {

struct DrmClient {
    std::string driver;  // "amdgpu", "i915", "xe", ...
    std::string device;  // drm-pdev ("0000:03:00.0"); empty when not told
    std::uint64_t id = 0;
    // Bytes in the card's own memory: "drm-memory-vram" where the driver
    // writes it, else the resident bytes of its local regions ("vram0",
    // "local0", ...). None when the entry tells neither.
    std::optional<std::uint64_t> vram;
    friend bool operator==(const DrmClient&, const DrmClient&) = default;
};

// The client an fdinfo text describes; none for an entry of anything but a
// DRM client (no driver or no readable client id). A memory line whose
// figure does not read, has an unknown unit or does not fit 64 bits in
// bytes is left out, as if the driver had not written it; a key written
// twice counts as first written.
[[nodiscard]] std::optional<DrmClient> read_drm_client(std::string_view fdinfo);

// The video memory of `clients` together: each client once (seen twice, its
// larger figure), summed up to the largest 64-bit value. None when no
// client tells a figure.
[[nodiscard]] std::optional<std::uint64_t> drm_clients_video_memory(const std::vector<DrmClient>& clients);

// `a + b`, held at the largest 64-bit value.
[[nodiscard]] std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept;

}  // namespace kelvoranth::platform
