#include "telemetry/fps_stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include <fmt/format.h>

namespace kelvoranth::play_stats {
namespace {

constexpr double u32_max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

double one_decimal(double x) { return std::round(x * 10.0) / 10.0; }
double two_decimals(double x) { return std::round(x * 100.0) / 100.0; }

// The key whose unsigned order is the total order of doubles (std::strong_order):
// negatives have every bit flipped, the rest only the sign bit.
std::uint64_t order_key(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & sign_bit) != 0 ? ~bits : bits | sign_bit;
}

// Ascending by the total order. A session's readings run to hundreds of
// thousands, summed in this order at its end: a radix sort by the key above
// puts them in exactly the order a comparison sort by std::strong_order
// would (equal keys are equal bits), in a few passes over them.
void sort_ascending(std::vector<double>& values) {
    constexpr std::size_t small = 256;
    if (values.size() < small) {
        std::ranges::sort(values, [](double a, double b) { return std::strong_order(a, b) < 0; });
        return;
    }
    constexpr unsigned digit_bits = 11;
    constexpr std::size_t digits = 1U << digit_bits;
    constexpr unsigned passes = (64 + digit_bits - 1) / digit_bits;
    std::vector<std::uint64_t> keys(values.size());
    std::ranges::transform(values, keys.begin(), order_key);
    std::vector<std::uint64_t> other(keys.size());
    std::vector<std::size_t> counts(digits);
    for (unsigned pass = 0; pass < passes; ++pass) {
        const unsigned shift = pass * digit_bits;
        std::ranges::fill(counts, 0);
        for (const std::uint64_t key : keys) ++counts[(key >> shift) & (digits - 1)];
        // A pass where every key has the same digit leaves them in place.
        if (std::ranges::find(counts, keys.size()) != counts.end()) continue;
        std::size_t at = 0;
        for (std::size_t& count : counts) at += std::exchange(count, at);
        for (const std::uint64_t key : keys) other[counts[(key >> shift) & (digits - 1)]++] = key;
        keys.swap(other);
    }
    std::ranges::transform(keys, values.begin(), [](std::uint64_t key) {
        return std::bit_cast<double>((key & sign_bit) != 0 ? key & ~sign_bit : ~key);
    });
}

// The middle value, or the mean of the two middle ones; `sorted` is not empty.
double median_of(const std::vector<double>& sorted) {
    const std::size_t half = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
}

// The value at the `share` low: the ceil(m × share)-th lowest, the lowest for 0.
double low_at(const std::vector<double>& sorted, double share) {
    const auto k = static_cast<std::size_t>(std::ceil(static_cast<double>(sorted.size()) * share));
    return sorted[k == 0 ? 0 : std::min(k, sorted.size()) - 1];
}

std::uint64_t whole_seconds(double t) {
    const double positive = std::max(t, 0.0);
    if (positive >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(positive);
}

std::size_t band_of(double value) {
    for (std::size_t i = 0; i < BANDS.size(); ++i)
        if (value >= BANDS[i].lower) return i;
    return BANDS.size();  // below every band: readings are never negative
}

// Whole per-cent shares that add up to 100: the floors first, then the
// missing points one each by the largest remainder, lower bands first on a tie.
std::vector<std::uint32_t> band_shares(const std::array<std::uint64_t, 6>& counts, std::size_t m) {
    std::array<double, 6> fraction{};
    std::vector<std::uint32_t> bands(counts.size(), 0);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double share = static_cast<double>(counts[i]) * 100.0 / static_cast<double>(m);
        const double whole = std::floor(share);
        bands[i] = static_cast<std::uint32_t>(std::clamp(whole, 0.0, u32_max));
        fraction[i] = share - whole;
        sum += bands[i];
    }
    if (sum >= 100) return bands;
    std::array<std::size_t, 6> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&fraction](std::size_t a, std::size_t b) { return fraction[a] > fraction[b]; });
    for (std::size_t i = 0; i < order.size() && sum < 100; ++i, ++sum) ++bands[order[i]];
    return bands;
}

// The median interval between neighbouring reading times, when one exists.
std::optional<double> median_interval(std::vector<double> times) {
    if (times.size() < 2) return std::nullopt;
    // Readings come in time order: most often there is nothing to sort.
    if (!std::ranges::is_sorted(times, [](double a, double b) { return std::strong_order(a, b) < 0; }))
        sort_ascending(times);
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (const double gap = times[i] - times[i - 1]; gap > 0) intervals.push_back(gap);
    if (intervals.empty()) return std::nullopt;
    // Only the middle one or two are needed: the gaps are positive, so the
    // plain order is the total order.
    const auto half = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::ranges::nth_element(intervals, half);
    if (intervals.size() % 2 == 1) return two_decimals(*half);
    const double below = *std::ranges::max_element(intervals.begin(), half);
    return two_decimals((below + *half) / 2.0);
}

}  // namespace

std::optional<FpsBucket> fps_stats(const std::vector<Reading>& readings) {
    if (readings.empty()) return std::nullopt;
    std::vector<double> values;
    std::vector<double> times;
    for (const auto& [t, fps] : readings)
        if (t >= settled_after_s) {
            times.push_back(t);
            values.push_back(fps);
        }
    FpsBucket bucket;
    if (values.empty()) {
        bucket.whole_session = true;
        for (const auto& [t, fps] : readings) {
            times.push_back(t);
            values.push_back(fps);
        }
    }
    const std::size_t m = values.size();
    sort_ascending(values);

    bucket.med_raw = median_of(values);
    bucket.avg_raw = std::accumulate(values.begin(), values.end(), -0.0) / static_cast<double>(m);
    for (const double v : values)
        if (const std::size_t band = band_of(v); band < BANDS.size()) ++bucket.band_counts[band];
    const double dip_below = bucket.med_raw * 0.5;
    const auto dips =
        static_cast<std::size_t>(std::ranges::count_if(values, [dip_below](double v) { return v < dip_below; }));
    bucket.dips = static_cast<std::uint32_t>(std::min<std::size_t>(dips, std::numeric_limits<std::uint32_t>::max()));
    bucket.p5_raw = low_at(values, 0.05);
    bucket.p1_raw = low_at(values, 0.01);

    records::FpsStats& stats = bucket.stats;
    stats.n = static_cast<std::uint32_t>(std::min<std::size_t>(m, std::numeric_limits<std::uint32_t>::max()));
    stats.t0 = whole_seconds(*std::ranges::min_element(times));
    stats.t1 = whole_seconds(*std::ranges::max_element(times));
    stats.avg = one_decimal(bucket.avg_raw);
    stats.med = one_decimal(bucket.med_raw);
    stats.p5 = one_decimal(bucket.p5_raw);
    stats.p1 = one_decimal(bucket.p1_raw);
    stats.bands = band_shares(bucket.band_counts, m);
    stats.iv = median_interval(std::move(times));
    return bucket;
}

std::string format_duration(std::uint64_t ms) {
    if (ms < 1000) return "<1s";
    if (ms < 60000) return fmt::format("{}s", ms / 1000);
    if (ms < 3600000) return fmt::format("{}m", ms / 60000);
    return fmt::format("{}h {}m", ms / 3600000, ms / 60000 % 60);
}

}  // namespace kelvoranth::play_stats
