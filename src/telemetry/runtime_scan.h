#pragma once
// telemetry/runtime_scan.h: one output line of the game read into the play
// job's `TelemetryScan`, and the known problems that lines show. Called by
// the runner's reader threads with the job's lock held, once per line in
// arrival order; never fails.

#include <cstdint>
#include <memory>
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

// One pass over a line for every text the scan's readers need: the
// runtime's texts (as `line_marks`), the finder's problem texts and the
// manifest's symptoms, ASCII letters compared without case. Built from the
// scan as it stands, for a batch of lines, whose marks then go with each
// line to `scan_runtime_line`. A family whose texts it cannot look for
// (a finder without a list, a symptom outside ASCII or shorter than four
// bytes, any symptom in a line outside ASCII) is marked on every line.
class LineScanIndex {
public:
    explicit LineScanIndex(const TelemetryScan& scan);
    [[nodiscard]] LineMarks marks(std::string_view line) const noexcept;
    // Built for a scan of the same finder and the same symptoms: still its index.
    [[nodiscard]] bool fits(const TelemetryScan& scan) const;

private:
    void add(LineMark mark, std::string_view text);

    std::shared_ptr<const ProblemFinder> finder_;
    std::optional<std::vector<std::optional<std::string>>> symptoms_;  // none without a manifest
    std::vector<std::uint16_t> slots_;
    std::size_t stride_ = 1;
    std::uint16_t always_ = 0;         // the families every line gets
    std::uint16_t outside_ascii_ = 0;  // the families a line with a byte outside ASCII gets
};

// Reads one line: the elapsed time since the session's first start, the cut
// and the escapes taken out; while fewer than 32 are kept, a line showing a
// new problem (or the first memory-guard line) is kept; then the first of
// the runtime's messages that the line carries updates the scan.
void scan_runtime_line(TelemetryScan& scan, std::string_view line);
// The same where the caller has read the line's frame-rate reading and its
// marks already (`play_stats::parse_fps_reading` of `line` as given, and its
// marks by a `LineScanIndex` of this scan): a line the cut and the escapes
// leave as it is is not read twice.
void scan_runtime_line(TelemetryScan& scan, std::string_view line, const std::optional<double>& reading, LineMarks marks);

// The ids of the known problems that `lines` show: the entries of `entries`
// that match and carry a symptom, in the manifest's order. None without a
// finder.
[[nodiscard]] std::vector<std::string> findings_for_line(const TelemetryScan& scan, const KnownProblems& entries,
                                                         const std::vector<std::string>& lines);

}  // namespace kelvoranth::telemetry
