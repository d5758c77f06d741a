#pragma once
// telemetry/session_figures.h: what a play session's `TelemetryScan` becomes
// in the session record at its end: the telemetry part (first frame,
// shader preparation, pipeline and failure counts, dips) and the diagnosis
// part (problem ids, fixes, Agility SDK version, switches). Pure; the scan
// has been taken out of the job by then.

#include <cstdint>
#include <optional>

#include "records/session.h"
#include "telemetry/telemetry_scan.h"

namespace kelvoranth::telemetry {

// Counts are capped at 4294967295; the counts of failures, memory guards
// and device losses are null unless a line of the runtime's GPU layer came.
// `dips` is the session's frame-rate dip count, none without readings.
[[nodiscard]] records::Telemetry session_telemetry(const TelemetryScan& scan, std::optional<std::uint32_t> dips);

// `kp` holds the ids, in the order found, that the game-log diagnosis and
// the known-problem symptoms find in the kept lines (repeats included).
[[nodiscard]] records::Diag session_diag(const TelemetryScan& scan);

}  // namespace kelvoranth::telemetry
