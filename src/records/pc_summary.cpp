/*
 * Copies a profile's memory, build and GPUs, in their order, into a PcSummary. Without a profile
 * it returns early, so probed_on_windows stays false whatever the caller passed.
 */
#include "records/pc_summary.h"

namespace kelvoranth::records {

PcSummary summarize_pc(const std::optional<PcProfile>& profile, bool probed_on_windows) {
    PcSummary summary;
    if (!profile) return summary;
    summary.probed = true;
    summary.probed_on_windows = probed_on_windows;
    summary.ram_gb = profile->ram_gb;
    summary.os_build = profile->os_build;
    for (const GpuInfo& gpu : profile->gpus) {
        std::optional<std::string> word;
        if (const auto known = vendor_word(gpu.vendor)) word = std::string(*known);
        summary.gpus.push_back({std::move(word), gpu.name});
    }
    return summary;
}

}  // namespace kelvoranth::records
