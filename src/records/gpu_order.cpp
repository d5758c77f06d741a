#include <algorithm>
#include <cmath>

#include "records/integrated_gpu.h"
#include "records/pc_profile.h"

namespace kelvoranth::records {
namespace {

// An unknown size counts as none; a NaN would break the strict weak order.
double vram_or_zero(const GpuInfo& gpu) noexcept {
    const double vram = gpu.vram_gb.value_or(0.0);
    return std::isnan(vram) ? 0.0 : vram;
}

}  // namespace

bool compare_gpus(const GpuInfo& a, const GpuInfo& b) {
    const bool a_integrated = is_integrated_gpu(a);
    if (a_integrated != is_integrated_gpu(b)) return !a_integrated;
    const double a_vram = vram_or_zero(a);
    const double b_vram = vram_or_zero(b);
    if (a_vram != b_vram) return a_vram > b_vram;
    return a.vendor < b.vendor;
}

void sort_gpus(std::vector<GpuInfo>& gpus) { std::ranges::stable_sort(gpus, compare_gpus); }

std::optional<std::string> pick_main_gpu(std::span<const GpuInfo> gpus) {
    // min_element keeps the first of equal elements.
    const auto main = std::ranges::min_element(gpus, compare_gpus);
    if (main == gpus.end()) return std::nullopt;
    return main->name;
}

}  // namespace kelvoranth::records
