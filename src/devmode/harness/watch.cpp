/*
 * Turns the output lines and the clock of one harness run into a decision to stop and a record of
 * what happened. Scanned lines leave marker hits, frame rates and the first-frame time in the
 * shared state; the stop check reads that state and names a cause, and the exit adds the duration
 * and memory peaks. No cause is named before the start is marked. The operations do nothing when
 * the lock gives no state.
 */
#include "devmode/harness/watch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "launcher/workspace/text.h"
#include "platform/clock.h"
#include "telemetry/line_readers.h"

namespace kelvoranth::harness {
namespace {

constexpr std::string_view first_frame_mark = "first frame presented";
constexpr std::string_view milliseconds_mark = "ms=";

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(platform::clock().steady_now() - start).count();
}

void record_marker_hit(WatchState& state, std::string_view kind, const std::string& pattern, std::string_view line,
                       double at_s) {
    // A full list drops the new hit, so the earliest ones are kept.
    if (state.markers.size() >= kept_watch_entries) return;
    state.markers.push_back(MarkerHit{std::string(kind), pattern, clip_line(line), at_s});
}

// The runtime's "first frame presented … ms=<digits>", in seconds.
std::optional<double> first_frame_seconds(std::string_view line) {
    const std::size_t mark = line.find(first_frame_mark);
    if (mark == std::string_view::npos) return std::nullopt;
    // The search begins past the mark, so an "ms=" earlier in the line is not taken.
    const std::size_t value = line.find(milliseconds_mark, mark + first_frame_mark.size());
    if (value == std::string_view::npos) return std::nullopt;
    double milliseconds = 0.0;
    std::size_t at = value + milliseconds_mark.size();
    const std::size_t first_digit = at;
    // Only leading digits count: "ms=1234" gives 1.234 s, "ms=12.7" gives 0.012 s. Summing in a
    // double keeps a long run of digits from overflowing an integer.
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        milliseconds = milliseconds * 10 + (line[at] - '0');
    if (at == first_digit) return std::nullopt;
    return milliseconds / 1000.0;
}

}  // namespace

std::string clip_line(std::string_view text) { return cut_long_line(workspace::trim_unicode(text)); }

double round_tenth(double seconds) { return std::round(seconds * 10.0) / 10.0; }

HarnessWatch::HarnessWatch(Scenario scenario, std::vector<Marker> pass, std::vector<Marker> fail)
    : scenario_(std::move(scenario)), pass_(std::move(pass)), fail_(std::move(fail)) {}

void HarnessWatch::set_run_files(std::string_view run_log, std::string_view run_script) {
    if (auto held = state_.lock()) {
        (*held)->run_log = std::string(run_log);
        (*held)->run_script = std::string(run_script);
    }
}

void HarnessWatch::mark_started() {
    if (auto held = state_.lock()) {
        WatchState& state = **held;
        // A repeated start keeps the first start time, so the limits span all starts; clearing the
        // end and exit lets check_stop act again.
        if (!state.started) state.started = platform::clock().steady_now();
        state.ended_after_s.reset();
        state.exit.reset();
    }
}

void HarnessWatch::scan_line(std::string_view raw_line) {
    std::string scratch;
    const std::string_view line = telemetry::strip_ansi_escapes(raw_line, scratch);
    auto held = state_.lock();
    if (!held) return;
    WatchState& state = **held;
    // Lines that arrive before the start is marked are dated 0.0.
    const double at_s = state.started ? round_tenth(seconds_since(*state.started)) : 0.0;

    // No break here: one line can match several fail markers and leaves an entry for each, as long
    // as there is room.
    for (const Marker& marker : fail_) {
        if (!marker_matches(marker, line)) continue;
        if (state.fail_lines.size() < kept_watch_entries)
            state.fail_lines.push_back(fmt::format("/{}/ at {:.0f} s: {}", marker.text, at_s, clip_line(line)));
        record_marker_hit(state, "fail", marker.text, line, at_s);
    }
    // Only the run's first pass match counts. The flag is kept apart from the hit list, so a list
    // already filled by fail hits cannot hide the pass.
    if (!state.pass_seen) {
        for (std::size_t i = 0; i < pass_.size(); ++i) {
            if (!marker_matches(pass_[i], line)) continue;
            state.pass_seen = true;
            // The hit shows the scenario's own text for the marker, found by index, so pass_ and
            // pass_markers must keep the same order and length.
            record_marker_hit(state, "pass", scenario_.pass_markers.at(i), line, at_s);
            break;
        }
    }
    if (const std::optional<double> fps = play_stats::parse_fps_reading(line)) {
        ++state.readings;
        state.fps_sum += *fps;
        state.fps_min = state.fps_min ? std::min(*state.fps_min, *fps) : *fps;
        state.fps_max = state.fps_max ? std::max(*state.fps_max, *fps) : *fps;
    }
    if (!state.first_frame_s) state.first_frame_s = first_frame_seconds(line);
}

// Names a cause once; later calls answer none. A fail line wins at once, then a pass, then the
// timeout. With min_alive_s 30, a pass seen at 5 s stops the run at the first check from 30 s on,
// unless timeout_s is reached earlier.
std::optional<StopCause> HarnessWatch::check_stop() {
    auto held = state_.lock();
    if (!held) return std::nullopt;
    WatchState& state = **held;
    if (state.stopped_by || !state.started || state.ended_after_s) return std::nullopt;
    const double elapsed = seconds_since(*state.started);
    if (!state.fail_lines.empty())
        state.stopped_by = StopCause::fail_marker;
    else if (!scenario_.pass_markers.empty() && state.pass_seen && elapsed >= static_cast<double>(scenario_.min_alive_s))
        state.stopped_by = StopCause::pass_marker;
    else if (elapsed >= static_cast<double>(scenario_.timeout_s))
        state.stopped_by = StopCause::timeout;
    return state.stopped_by;
}

void HarnessWatch::record_exit(const platform::ChildExit& exit, std::optional<std::uint64_t> peak_ram,
                               std::optional<std::uint64_t> peak_vram) {
    auto held = state_.lock();
    if (!held) return;
    WatchState& state = **held;
    state.ended_after_s = state.started ? seconds_since(*state.started) : 0.0;
    state.exit = exit;
    // Peaks outlive a restart: an exit without a reading leaves the stored value, and a smaller
    // one does not lower it.
    const auto keep_larger = [](std::optional<std::uint64_t>& stored, std::optional<std::uint64_t> given) {
        if (given) stored = stored ? std::max(*stored, *given) : *given;
    };
    keep_larger(state.peak_ram_bytes, peak_ram);
    keep_larger(state.peak_vram_bytes, peak_vram);
}

WatchState HarnessWatch::state() {
    if (auto held = state_.lock()) return **held;
    return {};
}

}  // namespace kelvoranth::harness
