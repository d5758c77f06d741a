#pragma once
// telemetry/runtime_scan.h: one output line of the game read into the play
// job's `TelemetryScan`, and the known problems that lines show. Called by
// the runner's reader threads with the job's lock held, once per line in
// arrival order; never fails.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/telemetry_scan.h"

namespace kelvoranth::telemetry {

// Lines are read up to this many bytes (less when a character would be split).
inline constexpr std::size_t max_line_bytes = 8192;

// The line cut to `max_line_bytes` at a character boundary.
[[nodiscard]] std::string_view cut_line(std::string_view line) noexcept;

// Reads one line: the elapsed time since the session's first start, the cut
// and the escapes taken out; while fewer than 32 are kept, a line showing a
// new problem (or the first memory-guard line) is kept; then the first of
// the runtime's messages that the line carries updates the scan.
void scan_runtime_line(TelemetryScan& scan, std::string_view line);
// The same where the caller has read the line's frame-rate reading and its
// marks already (`play_stats::parse_fps_reading` and `line_marks` of `line`
// as given): a line the cut and the escapes leave as it is is not read twice.
void scan_runtime_line(TelemetryScan& scan, std::string_view line, const std::optional<double>& reading, LineMarks marks);

// The ids of the known problems that `lines` show: the entries of `entries`
// that match and carry a symptom, in the manifest's order. None without a
// finder.
[[nodiscard]] std::vector<std::string> findings_for_line(const TelemetryScan& scan, const KnownProblems& entries,
                                                         const std::vector<std::string>& lines);

}  // namespace kelvoranth::telemetry
