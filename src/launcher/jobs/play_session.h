#pragma once
// launcher/jobs/play_session.h: the running play session a job may carry
// (`Job::session`): what the process runner records of each run in it and
// the play-statistics calls it makes. The play side implements it. Every
// field and call is used with the job's lock held; the calls take the
// play-statistics store's lock after it, never the other way round.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnose/known_problems.h"

namespace kelvoranth::jobs {

// One start of the program within a session: made empty at the start, then
// filled by the telemetry reading of that run's output.
struct RuntimeStart {
    std::optional<std::uint32_t> pipelines_made;
    std::optional<std::uint32_t> pipelines_loaded;
    std::uint32_t failure_lines = 0;           // host-pipeline failure lines counted
    std::uint32_t largest_failure_count = 0;   // the largest failure count the runtime reported
    std::uint32_t memory_guard_lines = 0;      // memory-guard lines counted
    std::uint32_t largest_memory_guard = 0;    // the largest "so far" count the guard reported
    bool device_lost = false;
    friend bool operator==(const RuntimeStart&, const RuntimeStart&) = default;
};

// What the runtime said about the D3D12 Agility SDK: nothing yet, the
// version it loaded (`agility_version`), or a refusal.
enum class AgilitySeen : unsigned char { nothing, version, refused };

// The run telemetry of one play job: built fresh at the job's start, filled
// by the runner and the runtime-log reading while the game runs, read once
// by the session's end.
struct RuntimeTelemetry {
    static constexpr std::size_t max_starts = 16;
    static constexpr std::size_t max_kept_lines = 32;
    static constexpr std::size_t max_fixes = 16;

    std::vector<RuntimeStart> starts;  // at most max_starts, oldest first
    std::optional<std::chrono::steady_clock::time_point> first_start;
    std::uint32_t switches = 0;  // the most runtime switches one run's command set

    std::optional<double> first_frame_seconds;    // from the runtime's "first frame presented" line
    std::optional<double> first_reading_seconds;  // from the run's start to the first frame-rate reading
    std::optional<double> preparation_seconds;    // shader preparation, summed by the play job
    std::string slug;
    std::string env_text;  // the plan's environment text, as the job started with it
    std::optional<std::string> gpu_vendor;
    std::vector<std::string> kept_lines;  // at most max_kept_lines
    // The known-problems entries the runtime's log lines are matched with;
    // none when the built-in manifest did not load.
    std::optional<std::vector<known_problems::Entry>> known_problems;
    std::vector<std::string> applied_fixes;  // at most max_fixes, each at most 64 characters
    AgilitySeen agility = AgilitySeen::nothing;
    std::string agility_version;  // when `agility` is `version`
    std::optional<std::string> expected_agility_version;
    std::uint32_t rejected_libraries = 0;
    bool runtime_target_seen = false;  // a line of the runtime's GPU log or a frame-rate reading came

    friend bool operator==(const RuntimeTelemetry&, const RuntimeTelemetry&) = default;
};

// The telemetry a play job starts with: the project's slug, a copy of the
// plan's environment text and its GPU vendor word; nothing else yet.
[[nodiscard]] inline RuntimeTelemetry fresh_run_telemetry(std::string slug, std::string env_text,
                                                          std::optional<std::string> gpu_vendor) {
    RuntimeTelemetry telemetry;
    telemetry.slug = std::move(slug);
    telemetry.env_text = std::move(env_text);
    telemetry.gpu_vendor = std::move(gpu_vendor);
    return telemetry;
}

class PlaySession {
public:
    virtual ~PlaySession() = default;

    // One line of the run's output, as the job's log receives it: a frame
    // rate reading goes into the running statistics.
    virtual void record_fps_line(std::string_view line) = 0;
    // The same line for the telemetry of the newest start; called only while
    // `telemetry` is present.
    virtual void scan_runtime_line(std::string_view line) = 0;
    // Closes the project's running session in the play statistics.
    virtual void end_session() = 0;
    // The end-of-run frame-rate summary, its lines separated by line feeds.
    [[nodiscard]] virtual std::string summary_lines() const = 0;

    std::optional<std::uint64_t> peak_ram;   // bytes
    std::optional<std::uint64_t> peak_vram;  // bytes
    // The last run's exit code; absent when it could not be read or a
    // signal ended the program.
    std::optional<std::int32_t> exit_code;
    bool ended_by_launcher = false;
    std::optional<RuntimeTelemetry> telemetry;
};

}  // namespace kelvoranth::jobs
