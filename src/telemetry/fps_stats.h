#pragma once
// telemetry/fps_stats.h: the frame-rate figures of one play session from its
// readings (average, median, lows, time in each band, dips), and the short
// play-time text. Pure; any thread; run once at a session's end, never per line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/session.h"

namespace kelvoranth::play_stats {

// (seconds of play in the session when it came, frames per second)
using Reading = std::pair<double, double>;

struct FpsBand {
    double lower;  // inclusive; the band above's lower bound is this band's upper one
    std::string_view label;
};

inline constexpr std::array<FpsBand, 6> BANDS = {{
    {60, "60+"},
    {30, "30-60"},
    {20, "20-30"},
    {10, "10-20"},
    {5, "5-10"},
    {0, "under 5 (freezes)"},
}};

// Readings from this many seconds on describe the game once it has settled.
inline constexpr double settled_after_s = 120.0;

struct FpsBucket {
    records::FpsStats stats;                     // the session record's figures, rounded
    std::array<std::uint64_t, 6> band_counts{};  // readings per band of BANDS
    double avg_raw = 0;
    double med_raw = 0;
    double p5_raw = 0;
    double p1_raw = 0;
    std::uint32_t dips = 0;      // readings below half the median
    bool whole_session = false;  // no reading came at or after settled_after_s: all were used
};

// The figures of the readings from settled_after_s on, or of all of them
// when none came that late; none for no readings.
[[nodiscard]] std::optional<FpsBucket> fps_stats(const std::vector<Reading>& readings);

// "<1s", "{s}s", "{m}m" or "{h}h {m}m", each part rounded down.
[[nodiscard]] std::string format_duration(std::uint64_t ms);

}  // namespace kelvoranth::play_stats
