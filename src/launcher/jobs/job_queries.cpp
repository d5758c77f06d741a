/*
 * Answers questions about builds and the probed PC by locking a record, copying out what is needed
 * and letting go. A record that cannot be locked gives no value, except in the build count, where
 * it counts as running.
 */
#include "launcher/jobs/job_queries.h"

#include "launcher/workspace/slug.h"
#include "platform/system.h"

namespace kelvoranth::jobs {

SharedJob find_active_build(const ActiveBuilds& builds, std::string_view repo) {
    // Asked for every project row of every view, mostly while nothing builds.
    if (builds.empty()) return nullptr;
    const auto found = builds.find(workspace::job_key(repo));
    // The job is returned whether or not it still runs; the caller has to look at its running
    // mark.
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
    // Covers, in this order, a broken record, a probe not yet done and a PC without a GPU; each
    // test relies on the one before.
    if (!held || !**held || (**held)->gpus.empty()) return std::nullopt;
    const std::optional<std::string_view> word = records::vendor_word((**held)->gpus.front().vendor);
    return std::string(word.value_or("other"));
}

std::optional<records::PcProfile> probed_pc_profile(const SharedPc& pc) {
    auto held = pc->lock();
    if (!held) return std::nullopt;
    return **held;
}

std::optional<double> probed_commit_limit_gb(const SharedPc& pc) {
    auto held = pc->lock();
    if (!held || !**held) return std::nullopt;
    return (**held)->commit_limit_gb;
}

records::PcSummary pc_summary(const SharedPc& pc) { return pc_summary(pc, platform::is_windows_system); }

records::PcSummary pc_summary(const SharedPc& pc, bool counts_as_windows) {
    // The profile is copied first, so the summary is made with the lock released.
    return records::summarize_pc(probed_pc_profile(pc), counts_as_windows);
}

}  // namespace kelvoranth::jobs
