/*
 * Reads runtime output one line at a time and gathers what it finds in a `TelemetryScan`.
 * `scan_line` cuts the raw line, strips its escapes and works out which families of texts it may
 * hold; `keep_if_problem` then decides whether to store the line, and `read_message` updates
 * counters and times from it. A `LineScanIndex` built from the same scan can supply those marks
 * for a raw line beforehand, and `fits` tells whether it still matches the scan's finder and
 * symptoms. Marks may name a family too many, so the readers still check the text itself.
 */
#include "telemetry/runtime_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "base/ascii_search.h"
#include "platform/clock.h"

namespace kelvoranth::telemetry {
namespace {

// This text also stands in the runtime's mark table, which gates the checks below: a new wording
// has to go into both, or the mark would rule the line out before the search.
constexpr std::string_view memory_guard_mark = "memory guard: a compile is put off";

bool contains(std::string_view text, std::string_view part) noexcept {
    return text.find(part) != std::string_view::npos;
}

// Seconds from the session's first start to now; 0 before it, for a clock
// that went back, or for a value that is not finite.
double seconds_since_start(const TelemetryScan& scan) {
    if (!scan.started_at) return 0.0;
    const auto now = platform::clock().steady_now();
    if (*scan.started_at > now) return 0.0;
    const auto elapsed = now - *scan.started_at;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
    const double seconds = static_cast<double>(whole.count()) + static_cast<double>(nanos.count()) / 1e9;
    return std::isfinite(seconds) ? seconds : 0.0;
}

// False for an empty list, so a line without ids is not kept on their account.
template <class Ids>
bool has_new_id(const TelemetryScan& scan, const Ids& ids) {
    return std::ranges::any_of(ids, [&scan](const auto& id) { return !scan.seen_ids.contains(id); });
}

template <class Ids>
void remember_ids(TelemetryScan& scan, const Ids& ids) {
    for (const auto& id : ids) scan.seen_ids.emplace(id);
}

// A line that shows a problem not met before in this run is kept, and so
// is the first memory-guard line.
void keep_if_problem(TelemetryScan& scan, std::string_view line, LineMarks marks) {
    // The marks and the finder's cheap looks spare almost every line its rules.
    const std::vector<std::string> problems =
        scan.problems && marks.may_have(LineMark::problem_text) && scan.problems->may_show_problem(line)
            ? scan.problems->line_problem_ids(line)
            : std::vector<std::string>{};
    const bool memory_guard = marks.may_have(LineMark::memory_guard) && contains(line, memory_guard_mark);
    // Filled when the decision below needs it and reused when the ids are remembered, so the
    // symptom rules run at most once for a line. The lambda dereferences `known_problems` without
    // checking it; both of its callers check first.
    std::optional<std::vector<std::string>> findings;
    const auto findings_of_line = [&scan, line, marks]() {
        if (!scan.problems || !marks.may_have(LineMark::symptom_text) ||
            !scan.problems->may_show_symptom(*scan.known_problems, line))
            return std::vector<std::string>{};
        return findings_for_line(scan, *scan.known_problems, std::vector<std::string>{std::string(line)});
    };

    bool keep = false;
    // A new problem id settles it, and the symptom rules wait until the ids are stored. The `||`
    // keeps a guard flag set by an earlier line.
    if (has_new_id(scan, problems)) {
        keep = true;
        scan.memory_guard_kept = scan.memory_guard_kept || memory_guard;
    } else if (!scan.known_problems) {
        if (!scan.memory_guard_kept && memory_guard) {
            keep = true;
            scan.memory_guard_kept = true;
        }
    } else {
        findings = findings_of_line();
        const bool new_finding = has_new_id(scan, *findings);
        if (!scan.memory_guard_kept) {
            keep = new_finding || memory_guard;
            // A plain assignment loses nothing, as the flag is false in this branch. A line kept
            // just for a new finding leaves it false, so the first guard line is still to come.
            scan.memory_guard_kept = memory_guard;
        } else {
            keep = new_finding;
        }
    }
    if (!keep) return;
    // Both readers are pure: the ids found above are the ones a second run
    // would give.
    remember_ids(scan, problems);
    if (scan.known_problems) {
        // Still empty when a new problem id decided the matter. Without these ids, a later line
        // showing just the same finding would count as new and be kept too.
        if (!findings) findings = findings_of_line();
        remember_ids(scan, *findings);
    }
    scan.kept_lines.emplace_back(line);
}

// The first of the runtime's messages that the line carries; `reading` is
// the line's frame-rate reading when it has been read already. Each reader
// runs only where the line may hold its texts.
void read_message(TelemetryScan& scan, std::string_view line, const std::optional<double>* reading, LineMarks marks) {
    // A reading passed in is final even when it holds no value: the line is then not parsed again.
    const bool has_reading =
        reading != nullptr ? reading->has_value()
                           : marks.may_have(LineMark::fps_reading) && play_stats::parse_fps_reading(line).has_value();
    if (has_reading) {
        scan.gpu_output_seen = true;
        if (!scan.first_reading_s) scan.first_reading_s = seconds_since_start(scan);
        return;
    }
    // The time comes from the first launch alone: "ms=2350" gives 2.35. With two or more launches
    // the line is used up without setting anything. Once the time is known, such lines go on to
    // the readers below.
    if (!scan.ttff_s && marks.may_have(LineMark::first_frame) && contains(line, "first frame presented")) {
        if (scan.launches.size() < 2)
            if (const std::optional<std::uint64_t> ms = key_integer(line, "ms"))
                scan.ttff_s = static_cast<double>(*ms) / 1000.0;
        return;
    }
    // Every pipeline message below names "pipeline": one search rules them
    // all out for most lines.
    const bool about_pipelines = marks.may_have(LineMark::pipeline) && contains(line, "pipeline");
    if (about_pipelines && contains(line, "host pipeline library saved")) {
        // A later save message replaces the launch's earlier numbers, and a key it lacks leaves
        // the old number in place.
        LaunchCounters& launch = scan.current_launch();
        if (const auto made = key_integer(line, "made")) launch.pipelines_made = made;
        if (const auto loaded = key_integer(line, "loaded")) launch.pipelines_loaded = loaded;
        return;
    }
    if (about_pipelines && (contains(line, "pipeline library rejected") || contains(line, "pipelines.rejected"))) {
        ++scan.cache_rejections;
        return;
    }
    if (marks.may_have(LineMark::memory_guard) && contains(line, memory_guard_mark)) {
        LaunchCounters& launch = scan.current_launch();
        ++launch.memory_guard_warnings;
        // Warnings are counted by line, while the peak is the largest `so_far`: values 3, 5, 4
        // leave 3 warnings and a peak of 5.
        if (const auto so_far = key_integer(line, "so_far"))
            launch.memory_guard_peak = std::max(launch.memory_guard_peak, *so_far);
        return;
    }
    if (about_pipelines && contains(line, "host pipeline failed") && names_out_of_memory(line)) {
        ++scan.current_launch().refused_oom_lines;
        return;
    }
    // A list without out-of-memory items yields 0, not none, and so still ends the reading here.
    // Reports are not added up: 3 followed by 5 leaves 5.
    if (about_pipelines)
        if (const std::optional<std::uint64_t> refused = refused_pipelines_in_line(line)) {
            LaunchCounters& launch = scan.current_launch();
            launch.refused_oom_reported = std::max(launch.refused_oom_reported, *refused);
            return;
        }
    if (marks.may_have(LineMark::device_lost) && is_device_lost_line(line)) {
        scan.current_launch().device_lost = true;
        return;
    }
    if (!marks.may_have(LineMark::agility_report)) return;
    if (std::optional<AgilityReport> report = agility_version_in_line(line)) scan.agility = std::move(*report);
}

}  // namespace

// `line[end]` is the first byte dropped. If it continues a UTF-8 character, `end` moves back to
// that character's lead byte and the whole character goes, so the result can be a few bytes
// shorter than the limit.
std::string_view cut_line(std::string_view line) noexcept {
    if (line.size() <= max_line_bytes) return line;
    std::size_t end = max_line_bytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0U) == 0x80U) --end;
    return line.substr(0, end);
}

namespace {

void scan_line(TelemetryScan& scan, std::string_view raw, const std::optional<double>* raw_reading,
               const LineMarks* raw_marks) {
    // `line` may view this buffer, so it has to live until both readers are done.
    std::string scratch;
    const std::string_view line = strip_ansi_escapes(cut_line(raw), scratch);
    // Cutting changes the size and stripping moves the text into `scratch`, so the same pointer
    // and size mean the same text. A reading or marks taken from `raw` hold for that text alone;
    // for a changed line both are worked out afresh.
    const bool unchanged = line.data() == raw.data() && line.size() == raw.size();
    // One pass over the line says which readers below may find something;
    // without an index the finder looks at every line itself.
    const LineMarks marks = unchanged && raw_marks != nullptr
                                ? *raw_marks
                                : line_marks(line).with(LineMark::problem_text).with(LineMark::symptom_text);
    if (!scan.gpu_output_seen && marks.may_have(LineMark::gpu_module) && contains(line, "quastel_gpu::"))
        scan.gpu_output_seen = true;
    // At the limit no more lines are kept and no more ids remembered, but the counters below still
    // follow each line.
    if (scan.kept_lines.size() < TelemetryScan::max_kept_lines) keep_if_problem(scan, line, marks);
    read_message(scan, line, unchanged ? raw_reading : nullptr, marks);
}

}  // namespace

void scan_runtime_line(TelemetryScan& scan, std::string_view raw) { scan_line(scan, raw, nullptr, nullptr); }

// `marks` must cover the problem and symptom families too, as `LineScanIndex::marks` does. The
// bare result of `line_marks` lacks both bits, and `keep_if_problem` would then pass over the
// finder's rules.
void scan_runtime_line(TelemetryScan& scan, std::string_view raw, const std::optional<double>& reading, LineMarks marks) {
    scan_line(scan, raw, &reading, &marks);
}

namespace {

constexpr std::size_t index_piece_bytes = 4;
constexpr std::size_t index_slot_bits = 14;

// The product wraps at 32 bits and its top 14 bits are the slot, so the result stays within 0 to
// 16,383, the size of `slots_`.
std::size_t index_slot_of(std::uint32_t piece) noexcept { return (piece * 0x9E3779B1U) >> (32U - index_slot_bits); }

}  // namespace

namespace {

// No manifest gives none, while an empty manifest gives an empty list; `fits` tells the two apart.
std::optional<std::vector<std::optional<std::string>>> symptoms_of(const TelemetryScan& scan) {
    if (!scan.known_problems) return std::nullopt;
    std::vector<std::optional<std::string>> symptoms;
    symptoms.reserve(scan.known_problems->size());
    for (const known_problems::Entry& entry : *scan.known_problems) symptoms.push_back(entry.symptom);
    return symptoms;
}

}  // namespace

// Symptoms are compared in order, entries without one included, because the slots were built from
// them. A change to other fields of an entry leaves the index usable.
bool LineScanIndex::fits(const TelemetryScan& scan) const {
    if (scan.problems != finder_) return false;
    if (symptoms_.has_value() != scan.known_problems.has_value()) return false;
    if (!symptoms_) return true;
    return std::ranges::equal(*symptoms_, *scan.known_problems, {}, {}, &known_problems::Entry::symptom);
}

LineScanIndex::LineScanIndex(const TelemetryScan& scan)
    : finder_(scan.problems), symptoms_(symptoms_of(scan)), slots_(std::size_t{1} << index_slot_bits, 0) {
    std::vector<std::pair<LineMark, std::string_view>> texts;
    for (const detail::MarkText& text : detail::runtime_mark_texts()) texts.emplace_back(text.mark, text.text);
    // Without a finder or a manifest the family's readers never run; marked
    // on every line, it costs nothing.
    const std::span<const std::string_view> problem_texts =
        scan.problems ? scan.problems->problem_texts() : std::span<const std::string_view>{};
    if (problem_texts.empty()) always_ |= static_cast<std::uint16_t>(LineMark::problem_text);
    for (const std::string_view text : problem_texts) texts.emplace_back(LineMark::problem_text, text);
    if (!scan.known_problems) always_ |= static_cast<std::uint16_t>(LineMark::symptom_text);
    if (scan.known_problems)
        for (const known_problems::Entry& entry : *scan.known_problems) {
            // `findings_for_line` drops entries without a symptom, so they need no mark.
            if (!entry.symptom) continue;
            // A character outside ASCII may lower into one inside it.
            outside_ascii_ |= static_cast<std::uint16_t>(LineMark::symptom_text);
            // Pieces are compared with just their ASCII capitals lowered, which cannot match other
            // letters across case. One symptom outside ASCII therefore marks the family on every
            // line.
            if (ascii_search::is_ascii(*entry.symptom)) {
                texts.emplace_back(LineMark::symptom_text, *entry.symptom);
            } else {
                always_ |= static_cast<std::uint16_t>(LineMark::symptom_text);
            }
        }
    // The stride must suit the shortest indexed text: 6 bytes hold three pieces of 4, so a line
    // can be looked at every 3 bytes. A text under 4 bytes has no piece; its family is marked on
    // every line instead of shrinking the stride.
    std::size_t shortest = std::numeric_limits<std::size_t>::max();
    for (const auto& [mark, text] : texts) {
        if (text.size() < index_piece_bytes) {
            always_ |= static_cast<std::uint16_t>(mark);
        } else {
            shortest = std::min(shortest, text.size());
        }
    }
    // Wherever a text stands in a line, one of its first pieces starts at a
    // multiple of the stride.
    stride_ = shortest == std::numeric_limits<std::size_t>::max() ? 1 : shortest - index_piece_bytes + 1;
    for (const auto& [mark, text] : texts)
        if (text.size() >= index_piece_bytes) add(mark, text);
}

void LineScanIndex::add(LineMark mark, std::string_view text) {
    const std::size_t first = detail::rarest_pieces(text, stride_);
    // With a stride of 3 and `first` 1, a text at byte 10 of a line has its indexed pieces at 11,
    // 12 and 13, and the look at byte 12 meets one. Slots collect bits with OR, as texts of
    // several families may share one.
    for (std::size_t offset = first; offset < first + stride_; ++offset)
        slots_[index_slot_of(detail::lowered_piece(text.data() + offset))] |= static_cast<std::uint16_t>(mark);
}

// A shared slot can add a family that is not there, but an indexed text in the line does not go
// unmarked. A line under 4 bytes skips the loop, being too short for such a text.
LineMarks LineScanIndex::marks(std::string_view line) const noexcept {
    auto bits = always_;
    for (std::size_t at = 0; at + index_piece_bytes <= line.size(); at += stride_)
        bits = static_cast<std::uint16_t>(bits | slots_[index_slot_of(detail::lowered_piece(line.data() + at))]);
    if (outside_ascii_ != 0 && !ascii_search::is_ascii(line)) bits = static_cast<std::uint16_t>(bits | outside_ascii_);
    return LineMarks(bits);
}

// Gives no ids without a finder. Otherwise the finder matches the lines against the scan's
// project, GPU vendor word and run environment, and entries it returns that have no symptom are
// left out.
std::vector<std::string> findings_for_line(const TelemetryScan& scan, const KnownProblems& entries,
                                           const std::vector<std::string>& lines) {
    std::vector<std::string> ids;
    if (!scan.problems) return ids;
    for (const known_problems::Entry* entry :
         scan.problems->matching_symptoms(entries, scan.project_key, scan.gpu_vendor_word, lines, scan.run_env))
        if (entry->symptom) ids.push_back(entry->id);
    return ids;
}

}  // namespace kelvoranth::telemetry
