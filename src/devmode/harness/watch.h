#pragma once
// devmode/harness/watch.h: the monitor of one harness run (`HarnessWatch`).
// Its fixed part (the scenario and the compiled markers) is set when it is
// made and only read; its changing part sits behind one lock, taken for the
// whole of each operation. The process runner feeds it through the job's
// `jobs::HarnessWatch` interface (start, run files, lines from both reader
// threads, a stop check every 250 ms, the exit); the harness run reads it at
// the end. Any thread; where the job's lock is held too, that one first.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.h"
#include "devmode/harness/markers.h"
#include "launcher/jobs/harness_watch.h"
#include "records/scenario.h"
#include "records/verdict.h"

namespace kelvoranth::harness {

// The most fail lines and marker hits a run keeps (pass and fail hits share it).
inline constexpr std::size_t kept_watch_entries = 20;

// The changing part, with its initial values.
struct WatchState {
    std::optional<std::chrono::steady_clock::time_point> started;
    std::optional<double> ended_after_s;
    std::optional<platform::ChildExit> exit;
    std::optional<std::uint64_t> peak_ram_bytes;
    std::optional<std::uint64_t> peak_vram_bytes;
    std::optional<double> fps_min;
    std::optional<double> fps_max;
    double fps_sum = 0.0;
    std::uint32_t readings = 0;
    std::optional<double> first_frame_s;
    std::vector<std::string> fail_lines;
    std::vector<MarkerHit> markers;
    bool pass_seen = false;
    std::optional<StopCause> stopped_by;
    std::optional<std::string> run_log;
    std::optional<std::string> run_script;
};

// The text trimmed of Unicode white space; past 300 characters, its first
// 300 and U+2026.
[[nodiscard]] std::string clip_line(std::string_view text);

// round(x × 10) / 10, halves away from zero.
[[nodiscard]] double round_tenth(double seconds);

class HarnessWatch final : public jobs::HarnessWatch {
public:
    // `pass` holds one compiled marker per `scenario.pass_markers` entry, in
    // order; `fail` the fail markers and crash patterns, each text once.
    HarnessWatch(Scenario scenario, std::vector<Marker> pass, std::vector<Marker> fail);

    void set_run_files(std::string_view run_log, std::string_view run_script) override;
    void mark_started() override;
    void scan_line(std::string_view line) override;
    [[nodiscard]] std::optional<StopCause> check_stop() override;
    void record_exit(const platform::ChildExit& exit, std::optional<std::uint64_t> peak_ram,
                     std::optional<std::uint64_t> peak_vram) override;

    [[nodiscard]] const Scenario& scenario() const noexcept { return scenario_; }
    // A copy of the changing part, taken under the lock.
    [[nodiscard]] WatchState state();

private:
    const Scenario scenario_;
    const std::vector<Marker> pass_;
    const std::vector<Marker> fail_;
    Guarded<WatchState> state_;
};

}  // namespace kelvoranth::harness
