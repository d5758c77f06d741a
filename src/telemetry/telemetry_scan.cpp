/*
 * Builds a job's starting scan by moving the given values into it, and records fix ids in a short
 * list without duplicates. Ids are cut by characters, not bytes, so UTF-8 text is not split inside
 * a character.
 */
#include "telemetry/telemetry_scan.h"

#include <algorithm>
#include <utility>

namespace kelvoranth::telemetry {
namespace {

// The first `count` characters (code points) of `text`.
std::string_view first_chars(std::string_view text, std::size_t count) noexcept {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        // Continuation bytes are passed over uncounted, so the loop stops at the start of the next
        // character: one character of "éa" gives two bytes.
        if ((static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) continue;
        if (seen == count) break;
        ++seen;
    }
    return text.substr(0, at);
}

}  // namespace

TelemetryScan fresh_scan(std::string project_key, std::string run_env, std::optional<std::string> gpu_vendor_word,
                         std::optional<KnownProblems> known_problems, std::shared_ptr<const ProblemFinder> problems) {
    TelemetryScan scan;
    scan.project_key = std::move(project_key);
    scan.run_env = std::move(run_env);
    scan.gpu_vendor_word = std::move(gpu_vendor_word);
    scan.known_problems = std::move(known_problems);
    scan.problems = std::move(problems);
    return scan;
}

void add_applied_fix(TelemetryScan& scan, std::string_view fix_id) {
    // Cut before the search, so ids that differ only after the limit count as the same fix.
    const std::string_view id = first_chars(fix_id, TelemetryScan::max_fix_id_chars);
    if (scan.applied_fixes.size() >= TelemetryScan::max_applied_fixes) return;
    if (std::ranges::find(scan.applied_fixes, id) != scan.applied_fixes.end()) return;
    scan.applied_fixes.emplace_back(id);
}

}  // namespace kelvoranth::telemetry
