#include "telemetry/runtime_scan.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace kelvoranth::telemetry {
namespace {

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
    // The finder's cheap looks spare almost every line its rules.
    const std::vector<std::string> problems = scan.problems && scan.problems->may_show_problem(line)
                                                  ? scan.problems->line_problem_ids(line)
                                                  : std::vector<std::string>{};
    const bool memory_guard = marks.may_have(LineMark::memory_guard) && contains(line, memory_guard_mark);
    std::optional<std::vector<std::string>> findings;
    const auto findings_of_line = [&scan, line]() {
        if (!scan.problems || !scan.problems->may_show_symptom(*scan.known_problems, line))
            return std::vector<std::string>{};
        return findings_for_line(scan, *scan.known_problems, std::vector<std::string>{std::string(line)});
    };

    bool keep = false;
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
        if (!findings) findings = findings_of_line();
        remember_ids(scan, *findings);
    }
    scan.kept_lines.emplace_back(line);
}

// The first of the runtime's messages that the line carries; `reading` is
// the line's frame-rate reading when it has been read already. Each reader
// runs only where the line may hold its texts.
void read_message(TelemetryScan& scan, std::string_view line, const std::optional<double>* reading, LineMarks marks) {
    const bool has_reading =
        reading != nullptr ? reading->has_value()
                           : marks.may_have(LineMark::fps_reading) && play_stats::parse_fps_reading(line).has_value();
    if (has_reading) {
        scan.gpu_output_seen = true;
        if (!scan.first_reading_s) scan.first_reading_s = seconds_since_start(scan);
        return;
    }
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
        if (const auto so_far = key_integer(line, "so_far"))
            launch.memory_guard_peak = std::max(launch.memory_guard_peak, *so_far);
        return;
    }
    if (about_pipelines && contains(line, "host pipeline failed") && names_out_of_memory(line)) {
        ++scan.current_launch().refused_oom_lines;
        return;
    }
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

std::string_view cut_line(std::string_view line) noexcept {
    if (line.size() <= max_line_bytes) return line;
    std::size_t end = max_line_bytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0U) == 0x80U) --end;
    return line.substr(0, end);
}

namespace {

void scan_line(TelemetryScan& scan, std::string_view raw, const std::optional<double>* raw_reading,
               const LineMarks* raw_marks) {
    std::string scratch;
    const std::string_view line = strip_ansi_escapes(cut_line(raw), scratch);
    const bool unchanged = line.data() == raw.data() && line.size() == raw.size();
    // One pass over the line says which readers below may find something.
    const LineMarks marks = unchanged && raw_marks != nullptr ? *raw_marks : line_marks(line);
    if (marks.may_have(LineMark::gpu_module) && contains(line, "quastel_gpu::")) scan.gpu_output_seen = true;
    if (scan.kept_lines.size() < TelemetryScan::max_kept_lines) keep_if_problem(scan, line, marks);
    read_message(scan, line, unchanged ? raw_reading : nullptr, marks);
}

}  // namespace

void scan_runtime_line(TelemetryScan& scan, std::string_view raw) { scan_line(scan, raw, nullptr, nullptr); }

void scan_runtime_line(TelemetryScan& scan, std::string_view raw, const std::optional<double>& reading, LineMarks marks) {
    scan_line(scan, raw, &reading, &marks);
}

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
