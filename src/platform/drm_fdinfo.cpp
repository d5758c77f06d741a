// The fdinfo keys follow the kernel's DRM client usage statistics: "key:"
// then blanks and the value; memory figures in bytes unless a unit ("KiB",
// "MiB", "GiB") follows.
#include "platform/drm_fdinfo.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <tuple>

namespace kelvoranth::platform {
namespace {

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

std::string_view trim_blanks(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Accepts nothing but decimal digits: a sign, a blank or an empty text gives none, and so does a
// number too large for 64 bits.
std::optional<std::uint64_t> whole_number(std::string_view digits) noexcept {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Splits at the first blank into number and unit, so "12 KiB" gives 12288 and a bare "12" gives
// 12. An unknown unit gives none rather than a figure in the wrong scale.
std::optional<std::uint64_t> memory_bytes(std::string_view value) noexcept {
    const auto blank = value.find_first_of(" \t");
    const std::string_view unit = blank == std::string_view::npos ? "" : trim_blanks(value.substr(blank));
    const std::optional<std::uint64_t> number = whole_number(value.substr(0, blank));
    if (!number) return std::nullopt;
    std::uint64_t scale = 1;
    if (unit == "KiB")
        scale = std::uint64_t{1} << 10;
    else if (unit == "MiB")
        scale = std::uint64_t{1} << 20;
    else if (unit == "GiB")
        scale = std::uint64_t{1} << 30;
    else if (!unit.empty())
        return std::nullopt;
    // Checked by division before the product is formed, since an unsigned product would wrap
    // silently; for KiB the largest number let through is 2^54 - 1.
    if (*number > u64_max / scale) return std::nullopt;
    return *number * scale;
}

// The card's own memory: amdgpu's "vram", xe's "vram0", i915's "local0".
bool is_local_region(std::string_view region) noexcept {
    if (region == "vram") return true;
    for (const std::string_view family : {std::string_view("vram"), std::string_view("local")}) {
        if (!region.starts_with(family)) continue;
        const std::string_view number = region.substr(family.size());
        // Only digits may follow the family name, so "local0" counts while a bare "local" does
        // not.
        return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
    }
    return false;
}

}  // namespace

// The subtraction cannot wrap, so the overflow is found before the addition; a sum too large stays
// at the maximum.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept { return b > u64_max - a ? u64_max : a + b; }

// Reads the text line by line in whatever order the keys come, and decides only at the end. Driver
// and id are required; the device may stay empty and the memory figure absent.
std::optional<DrmClient> read_drm_client(std::string_view fdinfo) {
    std::optional<std::string> driver;
    std::optional<std::uint64_t> id;
    DrmClient client;
    std::optional<std::uint64_t> legacy_vram;
    std::optional<std::uint64_t> resident_local;
    std::vector<std::string_view> resident_regions;
    constexpr std::string_view resident_prefix = "drm-resident-";
    while (!fdinfo.empty()) {
        const auto end = fdinfo.find('\n');
        const std::string_view line = fdinfo.substr(0, end);
        // The last line may lack its newline; the whole rest is then removed, which ends the loop.
        fdinfo.remove_prefix(end == std::string_view::npos ? fdinfo.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = trim_blanks(line.substr(colon + 1));
        // A key written twice is taken as first written.
        if (key == "drm-driver") {
            if (!driver && !value.empty()) driver = std::string(value);
        } else if (key == "drm-client-id") {
            // A value that is no number leaves the id unset, so a later line with the same key may
            // still supply it.
            if (!id) id = whole_number(value);
        } else if (key == "drm-pdev") {
            if (client.device.empty()) client.device = std::string(value);
        } else if (key == "drm-memory-vram") {
            if (!legacy_vram) legacy_vram = memory_bytes(value);
        } else if (key.starts_with(resident_prefix) && is_local_region(key.substr(resident_prefix.size()))) {
            const std::string_view region = key.substr(resident_prefix.size());
            if (std::ranges::find(resident_regions, region) != resident_regions.end()) continue;
            // Noted before its value is parsed, so a repeated region is never added twice, even
            // when its first figure was unreadable.
            resident_regions.push_back(region);
            // Regions add up: vram0 with 4 KiB and vram1 with 8 KiB give 12288. The sum stays
            // empty until one figure is readable, which keeps "unknown" apart from zero.
            if (const auto bytes = memory_bytes(value))
                resident_local = saturating_add(resident_local.value_or(0), *bytes);
        }
    }
    if (!driver || !id) return std::nullopt;
    client.driver = std::move(*driver);
    client.id = *id;
    // Drivers that write both say the same bytes twice: the older key wins.
    client.vram = legacy_vram ? legacy_vram : resident_local;
    return client;
}

// Counts each client once, though it may be listed several times: entries with the same driver,
// device and id share one figure, the largest. Figures of 100 and 120 for one client and 50 for
// another give 170.
std::optional<std::uint64_t> drm_clients_video_memory(const std::vector<DrmClient>& clients) {
    using Key = std::tuple<std::string_view, std::string_view, std::uint64_t>;
    // The keys only view the strings held in `clients`, which outlive this map.
    std::map<Key, std::uint64_t> figures;
    for (const DrmClient& client : clients) {
        if (!client.vram) continue;
        const auto [at, added] = figures.try_emplace(Key{client.driver, client.device, client.id}, *client.vram);
        if (!added) at->second = std::max(at->second, *client.vram);
    }
    // None means that no client had a figure; clients that all report zero give a total of 0.
    if (figures.empty()) return std::nullopt;
    std::uint64_t total = 0;
    for (const auto& [key, bytes] : figures) total = saturating_add(total, bytes);
    return total;
}

}  // namespace kelvoranth::platform
