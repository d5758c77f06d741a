/*
 * Turns a watch's final state and the facts gathered around a run into one verdict, and a verdict
 * into log lines. judge_run works out how long the game lived, and only for a game that started
 * does judgement_reasons collect reasons; an empty list there means pass. The measurements are
 * copied in afterwards whichever branch was taken, so a failed or stopped run still carries its
 * markers, peaks and frames.
 */
#include "devmode/harness/judge.h"

#include <fmt/format.h>

namespace kelvoranth::harness {
namespace {

std::vector<std::string> judgement_reasons(const Scenario& scenario, const WatchState& watch, const RunFacts& facts,
                                           double duration) {
    std::vector<std::string> reasons;
    // The order of the reasons matters: run_harness returns the first one as the job's failure
    // text.
    for (const std::string& line : watch.fail_lines) reasons.push_back("Fail marker " + line);
    if (!facts.crashes.empty()) reasons.emplace_back("crashes.log grew during the run.");

    const bool has_pass_markers = !scenario.pass_markers.empty();
    // After a stop by the watch, the exit code and the length of life are not judged. A timeout
    // with no pass markers set, or with one already seen, adds no reason, so the run can still
    // pass.
    if (watch.stopped_by) {
        if (has_pass_markers && *watch.stopped_by == StopCause::timeout && !watch.pass_seen)
            reasons.push_back(fmt::format("No pass marker within {} s.", scenario.timeout_s));
        return reasons;
    }

    // Empty when no exit was recorded and also when the exit has no code. An empty optional is
    // unequal to 0, so neither case counts as a clean exit.
    const std::optional<int> code = watch.exit ? watch.exit->code : std::nullopt;
    if (!watch.exit)
        reasons.push_back(fmt::format("Ended with exit code unknown after {:.0f} s.", duration));
    else if (watch.exit->signal)
        reasons.push_back(fmt::format("Ended by signal {} after {:.0f} s.", *watch.exit->signal, duration));
    else if (code != 0)
        reasons.push_back(fmt::format("Ended with exit code {} after {:.0f} s.",
                                      code ? std::to_string(*code) : std::string("unknown"), duration));

    // A clean exit after a seen pass marker passes however short the run.
    const bool clean_pass = code == 0 && has_pass_markers && watch.pass_seen;
    if (!clean_pass) {
        // With exit code 0, no pass markers, 12.4 s of life and min_alive_s 20, the text says 12 s
        // and 20 s.
        if (static_cast<double>(scenario.min_alive_s) > duration)
            reasons.push_back(
                fmt::format("Ended after {:.0f} s, before the {} s it must stay up.", duration, scenario.min_alive_s));
        if (has_pass_markers && !watch.pass_seen) reasons.emplace_back("Ended without a pass marker.");
    }
    return reasons;
}

std::optional<Frames> frames_of(const WatchState& watch) {
    if (watch.readings == 0 && !watch.first_frame_s) return std::nullopt;
    Frames frames;
    frames.readings = watch.readings;
    const auto rounded = [](std::optional<double> value) -> std::optional<double> {
        if (!value) return std::nullopt;
        return round_tenth(*value);
    };
    // A first frame time alone still makes a record; this test keeps the average from dividing by
    // zero readings.
    if (watch.readings > 0) {
        frames.fps_min = rounded(watch.fps_min);
        frames.fps_avg = round_tenth(watch.fps_sum / watch.readings);
        frames.fps_max = rounded(watch.fps_max);
    }
    frames.first_frame_s = rounded(watch.first_frame_s);
    return frames;
}

std::uint64_t unix_seconds(std::chrono::system_clock::time_point at) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // A time before the epoch is negative and would wrap to a huge unsigned number, so it becomes
    // 0.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

std::string_view result_word(VerdictResult result) {
    switch (result) {
        case VerdictResult::pass: return "PASS";
        case VerdictResult::fail: return "FAIL";
        case VerdictResult::error: break;
    }
    return "ERROR";
}

}  // namespace

Verdict judge_run(const Scenario& scenario, const WatchState& watch, const RunFacts& facts,
                  std::chrono::steady_clock::time_point now, std::chrono::system_clock::time_point clock_now) {
    double duration = 0.0;
    // An exit is used only together with its recorded time; otherwise a started run is timed up to
    // `now`, and one that never started stays at 0.
    if (watch.exit && watch.ended_after_s)
        duration = *watch.ended_after_s;
    else if (watch.started)
        duration = std::chrono::duration<double>(now - *watch.started).count();

    Verdict verdict;
    // Stop is tested first, so it wins even over fail markers already seen. Only the last branch
    // sets a result; the other two leave the one a new Verdict starts with.
    if (facts.stop_requested) {
        verdict.reasons = {"Stopped by the player."};
    } else if (!watch.started) {
        verdict.reasons = {facts.play_failure ? "The program did not start: " + *facts.play_failure
                                              : std::string("The program did not start.")};
    } else {
        verdict.reasons = judgement_reasons(scenario, watch, facts, duration);
        verdict.result = verdict.reasons.empty() ? VerdictResult::pass : VerdictResult::fail;
    }

    verdict.version = verdict_version;
    verdict.repo = facts.repo;
    verdict.scenario = scenario.name;
    verdict.finished_at = unix_seconds(clock_now);
    verdict.duration_s = round_tenth(duration);
    verdict.timeout_s = scenario.timeout_s;
    verdict.min_alive_s = scenario.min_alive_s;
    verdict.stopped_by = watch.stopped_by;
    if (watch.exit) {
        verdict.exit_code = watch.exit->code;
        verdict.signal = watch.exit->signal;
    }
    verdict.markers = watch.markers;
    verdict.peak_ram_bytes = watch.peak_ram_bytes;
    verdict.peak_vram_bytes = watch.peak_vram_bytes;
    verdict.frames = frames_of(watch);
    verdict.run_log = watch.run_log;
    verdict.run_script = watch.run_script;
    verdict.crashes = facts.crashes;
    verdict.commit = facts.commit;
    return verdict;
}

std::vector<std::string> verdict_log_lines(const Verdict& verdict) {
    std::vector<std::string> lines{
        fmt::format("Test harness: {} ({} s).", result_word(verdict.result), verdict.duration_s)};
    for (const std::string& reason : verdict.reasons) lines.push_back("  " + reason);
    return lines;
}

}  // namespace kelvoranth::harness
