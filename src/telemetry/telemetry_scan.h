#pragma once
// telemetry/telemetry_scan.h: the scan a play job starts with and the fixes it
// records, over the job record's `TelemetryScan`.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/telemetry/scan_record.h"
#include "telemetry/line_readers.h"

namespace kelvoranth::telemetry {

// The scan a play job starts with: the project's slug, the run's
// environment text and GPU vendor word, the manifest and the finder.
[[nodiscard]] TelemetryScan fresh_scan(
    std::string project_key, std::string run_env, std::optional<std::string> gpu_vendor_word,
    std::optional<KnownProblems> known_problems, std::shared_ptr<const ProblemFinder> problems);

// Adds a fix id (its first 64 characters) unless it is there already or 16
// are kept.
void add_applied_fix(TelemetryScan& scan, std::string_view fix_id);

}  // namespace kelvoranth::telemetry
