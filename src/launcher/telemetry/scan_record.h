#pragma once
// launcher/telemetry/scan_record.h: `TelemetryScan`, what one play job learns
// from the runtime's log while its game runs (time to first frame, pipeline
// counters per game start, memory-guard and out-of-memory refusals, device
// losses, the Agility SDK report, the lines that showed a problem), and the
// `ProblemFinder` through which the scan asks the diagnosis about a line. A
// plain value held in the job record and used only under the job's lock; the
// telemetry module reads lines into it.
//
// The diagnosis lies above the job record, so the play job hands its finder
// down in the scan instead of this record reaching up to it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/known_problems.h"

namespace kelvoranth::telemetry {

// What the runtime's log said about the D3D12 Agility SDK: nothing yet, the
// version it loaded, or that the SDK it found is no runtime Windows can use.
struct AgilityReport {
    enum class Kind : unsigned char { Unset, Version, NotARuntime };
    Kind kind = Kind::Unset;
    std::string version;  // Version only: 3 to 16 characters of dotted digits

    friend bool operator==(const AgilityReport&, const AgilityReport&) = default;
};

using KnownProblems = std::vector<known_problems::Entry>;

// The game-log diagnosis and the known-problem symptom matcher, as the scan
// uses them. Pure and thread-safe: the scan calls it with the job's lock held.
class ProblemFinder {
public:
    virtual ~ProblemFinder() = default;

    // The ids of the game-log problems this one line shows, in rule order.
    [[nodiscard]] virtual std::vector<std::string> line_problem_ids(std::string_view line) const = 0;
    // The same over several lines together (the lines kept at a session's end).
    [[nodiscard]] virtual std::vector<std::string> lines_problem_ids(const std::vector<std::string>& lines) const = 0;
    // The entries, in their order, that apply to the project and the GPU
    // vendor, whose symptom (when they have one) shows in one of the lines
    // and whose switch the run's environment does not already set.
    [[nodiscard]] virtual std::vector<const known_problems::Entry*> matching_symptoms(
        const KnownProblems& entries, std::string_view project_key, const std::optional<std::string>& gpu_vendor,
        const std::vector<std::string>& lines, std::string_view run_env) const = 0;
    // Cheap looks before the two above, for the scan of every line: false
    // only when `line_problem_ids(line)` is sure to be empty, or when no
    // entry's symptom can show in `line`. A finder without one always says
    // maybe.
    [[nodiscard]] virtual bool may_show_problem(std::string_view /*line*/) const { return true; }
    // The texts of which a line holds one (case as given) wherever
    // `line_problem_ids` finds anything in it, for a scan that looks for
    // many texts in one pass; none when the finder has no such list.
    [[nodiscard]] virtual std::span<const std::string_view> problem_texts() const { return {}; }
    [[nodiscard]] virtual bool may_show_symptom(const KnownProblems& /*entries*/, std::string_view /*line*/) const {
        return true;
    }
};

// One game process start of the session.
struct LaunchCounters {
    std::optional<std::uint64_t> pipelines_made;    // the last value reported
    std::optional<std::uint64_t> pipelines_loaded;  // the last value reported
    std::uint64_t refused_oom_lines = 0;
    std::uint64_t refused_oom_reported = 0;  // the largest total a failure list reported
    std::uint64_t memory_guard_warnings = 0;
    std::uint64_t memory_guard_peak = 0;  // the largest "so_far"
    bool device_lost = false;

    friend bool operator==(const LaunchCounters&, const LaunchCounters&) = default;
};

struct TelemetryScan {
    static constexpr std::size_t max_launches = 16;
    static constexpr std::size_t max_kept_lines = 32;
    static constexpr std::size_t max_applied_fixes = 16;
    static constexpr std::size_t max_fix_id_chars = 64;

    std::optional<double> ttff_s;                 // the runtime's own time to first frame
    std::optional<double> first_reading_s;        // from `started_at` to the first frame-rate reading
    std::optional<double> shader_prep_s;          // preparation runs before the game, summed by the play job
    std::string project_key;                      // the project's slug
    std::string run_env;                          // NAME=value lines
    std::optional<std::string> agility_fallback;  // the version in the project's own files
    std::optional<std::string> gpu_vendor_word;
    std::vector<LaunchCounters> launches;         // at most max_launches
    std::vector<std::string> kept_lines;          // at most max_kept_lines, in arrival order
    std::vector<std::string> applied_fixes;       // at most max_applied_fixes ids
    std::optional<KnownProblems> known_problems;  // none when the manifest did not load
    AgilityReport agility;
    std::optional<std::chrono::steady_clock::time_point> started_at;  // the session's first game start
    std::uint64_t cache_rejections = 0;
    std::set<std::string, std::less<>> seen_ids;
    std::uint32_t switch_count = 0;  // the most runtime switches one start set
    bool gpu_output_seen = false;
    bool memory_guard_kept = false;
    // Set by the play job; without one no line shows a problem.
    std::shared_ptr<const ProblemFinder> problems;

    // The newest start's counters; a zeroed entry first when there is none.
    LaunchCounters& current_launch() {
        if (launches.empty()) launches.emplace_back();
        return launches.back();
    }

    friend bool operator==(const TelemetryScan&, const TelemetryScan&) = default;
};

}  // namespace kelvoranth::telemetry
