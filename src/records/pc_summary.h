#pragma once
// records/pc_summary.h: the PC as advice conditions and launch settings judge
// it: the GPUs' maker words and names, the rounded memory, the system build,
// and whether a profile was probed at all. Any thread; plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/pc_profile.h"

namespace kelvoranth::records {

struct GpuSummary {
    std::optional<std::string> vendor;  // "nvidia", "amd", "intel"; none for other makers
    std::string name;
    friend bool operator==(const GpuSummary&, const GpuSummary&) = default;
};

struct PcSummary {
    std::vector<GpuSummary> gpus;
    std::optional<double> ram_gb;
    std::optional<std::uint32_t> os_build;
    bool probed = false;
    // The profile came from a Windows probe; only then can Windows-only
    // advice apply.
    bool probed_on_windows = false;
    friend bool operator==(const PcSummary&, const PcSummary&) = default;
};

// The summary of a stored profile; none stored gives the unprobed summary.
[[nodiscard]] PcSummary summarize_pc(const std::optional<PcProfile>& profile, bool probed_on_windows);

}  // namespace kelvoranth::records
