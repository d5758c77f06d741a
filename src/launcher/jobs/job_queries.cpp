#include "launcher/jobs/job_queries.h"

#include "launcher/workspace/slug.h"

namespace kelvoranth::jobs {

SharedJob find_active_build(const ActiveBuilds& builds, std::string_view repo) {
    const auto found = builds.find(workspace::job_key(repo));
    return found == builds.end() ? nullptr : found->second;
}

std::size_t count_running_builds(const ActiveBuilds& builds) {
    std::size_t running = 0;
    for (const auto& [key, job] : builds) {
        auto held = job->lock();
        if (!held || (*held)->running) ++running;
    }
    return running;
}

std::optional<std::string> gpu_vendor(const SharedPc& pc) {
    auto held = pc->lock();
    if (!held || !**held || (**held)->gpus.empty()) return std::nullopt;
    const std::string& vendor = (**held)->gpus.front().vendor;
    if (vendor == "nvidia" || vendor == "amd" || vendor == "intel") return vendor;
    return "other";
}

std::optional<PcProfile> probed_pc_profile(const SharedPc& pc) {
    auto held = pc->lock();
    if (!held) return std::nullopt;
    return **held;
}

PcSummary pc_summary(const SharedPc& pc) {
    PcSummary summary;
    const std::optional<PcProfile> profile = probed_pc_profile(pc);
    if (!profile) return summary;
    summary.probed = true;
    for (const GpuInfo& gpu : profile->gpus) {
        std::optional<std::string> word;
        if (gpu.vendor == "nvidia" || gpu.vendor == "amd" || gpu.vendor == "intel") word = gpu.vendor;
        summary.gpus.push_back({std::move(word), gpu.name});
    }
    return summary;
}

}  // namespace kelvoranth::jobs
