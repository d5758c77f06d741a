/*
 * Decides whether advice applies to a PC by testing its conditions against the probed summary.
 * `conditions_hold` asks `condition_holds` about one condition after another and stops at the
 * first that fails. A fact the probe could not supply makes its condition fail.
 */
#include "records/pc_conditions.h"

#include <algorithm>

#include "records/remote_text.h"

namespace kelvoranth::known_problems {

namespace {

bool some_gpu_of_vendor(const records::PcSummary& pc, const std::string& word) {
    return std::ranges::any_of(pc.gpus, [&](const records::GpuSummary& gpu) { return gpu.vendor == word; });
}

bool some_gpu_named(const records::PcSummary& pc, const std::string& part) {
    // Lower-cased once, outside the loop over the GPUs. An empty part is found in any name, but
    // still fails for a PC with no GPU.
    const std::string wanted = records::remote_text::unicode_lower(part);
    return std::ranges::any_of(pc.gpus, [&](const records::GpuSummary& gpu) {
        return records::remote_text::unicode_lower(gpu.name).find(wanted) != std::string::npos;
    });
}

}  // namespace

bool condition_holds(const Condition& condition, const records::PcSummary& pc) {
    if (!pc.probed) return false;
    // The index given to `std::get` in a case must stay in step with what `kind_of` returns for
    // that alternative.
    switch (kind_of(condition)) {
        case ConditionKind::gpu_vendor: return some_gpu_of_vendor(pc, std::get<0>(condition));
        case ConditionKind::gpu_name_contains: return some_gpu_named(pc, std::get<1>(condition));
        // Both RAM bounds are inclusive, so 16 meets "at least 16" and "at most 16"; an unknown
        // amount meets neither.
        case ConditionKind::ram_gb_at_least: return pc.ram_gb && *pc.ram_gb >= std::get<2>(condition);
        case ConditionKind::ram_gb_at_most: return pc.ram_gb && *pc.ram_gb <= std::get<3>(condition);
        case ConditionKind::os_build_at_least: return pc.os_build && *pc.os_build >= std::get<4>(condition);
        case ConditionKind::windows_only:
            // Advice for Windows alone must not reach a PC probed elsewhere,
            // whatever its payload says.
            return pc.probed_on_windows;
    }
    return false;
}

bool conditions_hold(const std::vector<Condition>& conditions, const records::PcSummary& pc) {
    // An empty list holds even for a PC that was never probed, since no condition is asked.
    return std::ranges::all_of(conditions, [&](const Condition& c) { return condition_holds(c, pc); });
}

}  // namespace kelvoranth::known_problems
