/*
 * Turns a finished scan into the two parts of a session record. Counters kept per launch are
 * summed over the session in 64 bits and narrowed to 32 at the end, while problem ids are worked
 * out afresh from the kept lines. Fields stay empty where the scan has no evidence, so an empty
 * field differs from a zero.
 */
#include "telemetry/session_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "telemetry/runtime_scan.h"

namespace kelvoranth::telemetry {
namespace {

constexpr std::uint64_t u32_max = std::numeric_limits<std::uint32_t>::max();

std::uint32_t capped(std::uint64_t value) { return static_cast<std::uint32_t>(std::min(value, u32_max)); }

// Stops at the 64-bit maximum instead of wrapping, so a huge sum still reaches `capped` as a large
// number and not as a small false one.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

// Half away from zero, to one decimal.
std::optional<double> one_decimal(const std::optional<double>& value) {
    // For example 2.25 becomes 22.5, rounds to 23 and gives 2.3.
    if (!value) return std::nullopt;
    return std::round(*value * 10.0) / 10.0;
}

}  // namespace

records::Telemetry session_telemetry(const TelemetryScan& scan, std::optional<std::uint32_t> dips) {
    records::Telemetry tel;
    // The first frame-rate reading stands in when no first-frame time was found.
    tel.ttff = one_decimal(scan.ttff_s ? scan.ttff_s : scan.first_reading_s);
    tel.shp = one_decimal(scan.shader_prep_s);
    std::uint64_t made = 0;
    std::uint64_t loaded = 0;
    bool any_pipelines = false;
    for (const LaunchCounters& launch : scan.launches) {
        // A launch without either count is skipped; one with a single count adds 0 for the other.
        // If all are skipped, both totals stay unset.
        if (!launch.pipelines_made && !launch.pipelines_loaded) continue;
        any_pipelines = true;
        made = saturating_add(made, launch.pipelines_made.value_or(0));
        loaded = saturating_add(loaded, launch.pipelines_loaded.value_or(0));
    }
    if (any_pipelines) {
        tel.pmade = capped(made);
        tel.ploaded = capped(loaded);
    }
    if (scan.gpu_output_seen) {
        std::uint64_t refused = 0;
        std::uint64_t guard = 0;
        std::uint64_t lost = 0;
        for (const LaunchCounters& launch : scan.launches) {
            // The larger of a launch's two figures counts, not their sum: 3 lines and 5 reported
            // give 5. The maximum is taken per launch, before adding.
            refused = saturating_add(refused, std::max(launch.refused_oom_lines, launch.refused_oom_reported));
            guard = saturating_add(guard, std::max(launch.memory_guard_warnings, launch.memory_guard_peak));
            if (launch.device_lost) ++lost;
        }
        tel.prej = capped(scan.cache_rejections);
        tel.prefused = capped(refused);
        tel.mguard = capped(guard);
        tel.devrm = capped(lost);
    }
    tel.dips = dips;
    return tel;
}

records::Diag session_diag(const TelemetryScan& scan) {
    records::Diag diag;
    std::vector<std::string> ids;
    if (scan.problems) ids = scan.problems->lines_problem_ids(scan.kept_lines);
    if (scan.known_problems)
        for (std::string& id : findings_for_line(scan, *scan.known_problems, scan.kept_lines))
            ids.push_back(std::move(id));
    diag.kp = std::move(ids);
    diag.fix = scan.applied_fixes;
    switch (scan.agility.kind) {
        case AgilityReport::Kind::Version: diag.agi = scan.agility.version; break;
        case AgilityReport::Kind::Unset:
            // The fallback is used just for an unset version, and then only if it reads as a
            // dotted version; otherwise `agi` stays empty.
            if (scan.agility_fallback && is_dotted_version(*scan.agility_fallback)) diag.agi = scan.agility_fallback;
            break;
        case AgilityReport::Kind::NotARuntime: break;
    }
    diag.sw = scan.switch_count;
    return diag;
}

}  // namespace kelvoranth::telemetry
