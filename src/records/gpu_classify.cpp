#include <algorithm>
#include <array>
#include <cmath>

#include "records/gpu_words_impl.h"
#include "records/pc_profile.h"
#include "records/remote_text.h"

namespace kelvoranth::records {
namespace {

// Virtual and remote adapters: no game runs on them, so they never count.
constexpr std::array<std::string_view, 8> virtual_adapter_phrases{"virtual",       "indirect display", "remote display",
                                                                  "basic display", "basic render",     "hyper-v",
                                                                  "mirror driver", "paravirtual"};

bool is_virtual_adapter(std::string_view key) {
    return std::ranges::any_of(virtual_adapter_phrases,
                               [&](std::string_view phrase) { return key.find(phrase) != std::string_view::npos; });
}

struct VendorWords {
    GpuVendorKind vendor;
    std::array<std::string_view, 7> words;  // unused places stay empty; no word is empty
};

// Tried in this order: a name with both "amd" and "rtx" is an NVIDIA card.
constexpr std::array<VendorWords, 4> vendor_table{{
    {GpuVendorKind::NVIDIA, {"rtx", "gtx", "tesla", "titan", "nvidia", "quadro", "geforce"}},
    {GpuVendorKind::AMD, {"radeon", "amd", "ati"}},
    {GpuVendorKind::Intel, {"hd", "arc", "uhd", "intel", "iris"}},
    {GpuVendorKind::Apple, {"apple"}},
}};

GpuVendorKind vendor_of(std::string_view key) {
    const std::vector<std::string_view> words = gpu_name_words(key);
    for (const VendorWords& row : vendor_table) {
        for (std::string_view word : row.words) {
            if (!word.empty() && std::ranges::find(words, word) != words.end()) return row.vendor;
        }
    }
    return GpuVendorKind::Other;
}

// Whole GiB when the size is within 0.1 of one (cards report a little less
// than their nominal size), else one decimal, never below 0.1.
std::optional<double> vram_gib(double bytes) noexcept {
    if (!std::isfinite(bytes) || bytes <= 0) return std::nullopt;
    constexpr double bytes_per_gib = 1024.0 * 1024.0 * 1024.0;
    const double gib = bytes / bytes_per_gib;
    const double whole = round_half_away(gib);
    if (whole >= 1.0 && std::abs(gib - whole) < 0.1) return whole;
    return std::max(0.1, round_half_away(gib * 10.0) / 10.0);
}

std::string match_key(std::string_view name) { return remote_text::unicode_lower(remote_text::trim_white_space(name)); }

}  // namespace

std::vector<GpuInfo> classify_probe_gpus(const std::vector<std::string>& names,
                                         const std::vector<AdapterSize>& adapters) {
    std::vector<std::string> adapter_keys;
    adapter_keys.reserve(adapters.size());
    for (const AdapterSize& adapter : adapters) adapter_keys.push_back(match_key(adapter.desc));

    std::vector<GpuInfo> gpus;
    for (const std::string& raw_name : names) {
        const std::string_view name = remote_text::trim_white_space(raw_name);
        if (name.empty()) continue;
        const std::string key = remote_text::unicode_lower(name);
        if (is_virtual_adapter(key)) continue;
        GpuInfo gpu{std::string(name), vendor_of(key), std::nullopt};
        // Only the first entry of that name counts, even when its size is unusable.
        const auto match = std::ranges::find(adapter_keys, key);
        if (match != adapter_keys.end()) {
            gpu.vram_gb = vram_gib(adapters[static_cast<std::size_t>(match - adapter_keys.begin())].bytes);
        }
        gpus.push_back(std::move(gpu));
    }
    return gpus;
}

}  // namespace kelvoranth::records
