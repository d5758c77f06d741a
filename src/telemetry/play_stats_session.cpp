/*
 * Feeds frame-rate readings into a session's entry in the shared store and turns that entry into
 * the end-of-run text. A reading is parsed from its line first; then the store is locked, the
 * entry is looked up by the session's key and `add_reading` updates it. A store that gives no
 * guard, or a key without an entry, makes recording a no-op and the summary an empty string. The
 * session's destructor ends its running time.
 */
#include "telemetry/play_stats_session.h"

#include <chrono>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/clock.h"
#include "telemetry/fps_stats.h"
#include "telemetry/line_readers.h"
#include "telemetry/session_clock.h"

namespace kelvoranth::play_stats {
namespace {

// A running mean needs no stored sum: with 1 sample and a mean of 50, a value of 60 makes 2
// samples and 50 + 10 / 2 = 55. The count goes up first, so the divisor is at least 1 for the
// first value.
void add_to_mean(std::uint64_t& samples, records::Finite<double>& mean, double value) {
    ++samples;
    mean = mean.value() + (value - mean.value()) / static_cast<double>(samples);
}

void add_to_mean(records::FpsAverage& average, double value) { add_to_mean(average.samples, average.mean, value); }

// Seconds of the run going on; 0 when none is or its start lies ahead.
double running_seconds(const Record& entry) {
    if (!entry.started) return 0.0;
    const auto now = platform::clock().steady_now();
    if (*entry.started > now) return 0.0;
    const auto elapsed = now - *entry.started;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
    return static_cast<double>(whole.count()) + static_cast<double>(nanos.count()) / 1e9;
}

std::string average_part(const Record& entry) {
    if (entry.samples == 0) return "FPS unavailable (no renderer readings)";
    return fmt::format("{:.1f} FPS average across {} renderer readings", entry.mean_fps.value(), entry.samples);
}

// Each band holding readings as "{label} {share}%", the share rounded half up.
std::string band_list(const FpsBucket& bucket) {
    // A band with 1 of 8 readings gives (100 + 4) / 8 = 13 for 12.5%. Each share is rounded by
    // itself, so they need not add up to 100: three bands with one reading each show 33% three
    // times.
    const std::uint64_t n = bucket.stats.n;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < BANDS.size(); ++i)
        if (const std::uint64_t c = bucket.band_counts[i]; c > 0)
            parts.push_back(fmt::format("{} {}%", BANDS[i].label, (c * 100 + n / 2) / n));
    return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace

PlayStatsSession::PlayStatsSession(PlayStatsStore store, std::string key, std::uint64_t started_at)
    : store_(std::move(store)), key_(std::move(key)), started_at_(started_at) {}

PlayStatsSession::~PlayStatsSession() { end_session(*this); }

namespace {

// One reading into the session's entry. Store lock held.
void add_reading(Record& entry, double v) {
    // An entry without this average starts it from the session's own count and mean. That has to
    // happen before `entry.samples` takes in `v` below, or `v` would count twice.
    if (!entry.all_sessions) entry.all_sessions = records::FpsAverage{entry.samples, entry.mean_fps};
    add_to_mean(*entry.all_sessions, v);
    if (v != 60.0) add_to_mean(entry.without_exact_60, v);
    add_to_mean(entry.samples, entry.mean_fps, v);
    entry.latest_fps = v;
    // Play time, not wall-clock time: 90,000 ms already folded in and 12.5 s of the current run
    // place the reading at 102.5.
    const double t = static_cast<double>(entry.session_ms) / 1000.0 + running_seconds(entry);
    entry.readings.emplace_back(t, v);
}

}  // namespace

void record_fps_line(const PlayStatsSession& session, std::string_view line) {
    const std::optional<double> reading = parse_fps_reading(line);
    if (!reading) return;
    auto guard = session.store().lock();
    if (!guard) return;
    const auto found = (*guard)->find(session.key());
    if (found == (*guard)->end()) return;
    add_reading(found->second, *reading);
}

void record_fps_readings(const PlayStatsSession& session, std::span<const std::optional<double>> readings) {
    // Stays empty until the first real reading, and once filled holds the lock to the end of the
    // function, which is what keeps `entry` usable across the loop.
    std::optional<decltype(session.store().lock())> guard;
    Record* entry = nullptr;
    for (const std::optional<double>& reading : readings) {
        if (!reading) continue;
        if (!guard) {
            guard.emplace(session.store().lock());
            if (!*guard) return;
            const auto found = (**guard)->find(session.key());
            if (found == (**guard)->end()) return;
            entry = &found->second;
        }
        add_reading(*entry, *reading);
    }
}

void record_fps_lines(const PlayStatsSession& session, std::span<const std::string> lines) {
    std::vector<std::optional<double>> readings;
    readings.reserve(lines.size());
    for (const std::string& line : lines) readings.push_back(parse_fps_reading(line));
    record_fps_readings(session, readings);
}

// Calls the overload that takes a store and a key, not itself.
void end_session(const PlayStatsSession& session) { end_session(session.store(), session.key()); }

std::string summary_lines(const PlayStatsSession& session) {
    auto guard = session.store().lock();
    if (!guard) return {};
    const auto found = (*guard)->find(session.key());
    if (found == (*guard)->end()) return {};
    const Record& entry = found->second;
    // `session_ms` leaves out a run still going on, so that run's time is missing here until
    // `end_session` has folded it in.
    std::string text = fmt::format("Session playtime {} · {}", format_duration(entry.session_ms), average_part(entry));
    if (const std::optional<FpsBucket> bucket = fps_stats(entry.readings))
        text += fmt::format(
            "\nFrame rate ({}, {} readings): average {:.1f}, median {:.1f}, 5% low {:.1f}, 1% low {:.1f} · "
            "time in each band: {}",
            bucket->whole_session ? "whole session, shorter than 2 min" : "after the first 2 min", bucket->stats.n,
            bucket->avg_raw, bucket->med_raw, bucket->p5_raw, bucket->p1_raw, band_list(*bucket));
    return text;
}

}  // namespace kelvoranth::play_stats
