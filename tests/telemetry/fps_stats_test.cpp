// The frame-rate figures of a session over hand-computed readings, and the
// play-time text.
#include "telemetry/fps_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::play_stats {
namespace {

// Checks fps_stats against figures worked out by hand, against one whole session, and against a
// plain comparison sort over random readings. A reading pairs a time in seconds with a frame rate.
// Table rows set only the figures they are about, and one parameterised body checks those that are
// set. The long-session test gives the same readings to the reference and to fps_stats and
// compares bit patterns. The play-time texts have a small table of their own at the end.
std::vector<Reading> at_times(const std::vector<double>& values, double from = 0, double step = 1) {
    std::vector<Reading> readings;
    for (const double v : values) {
        readings.emplace_back(from, v);
        from += step;
    }
    return readings;
}

// A braced list of numbers cannot initialise an optional vector in a row, so this turns the list
// into a vector first.
std::vector<std::uint32_t> bands(std::initializer_list<std::uint32_t> list) { return list; }

// Designated initialisers must follow the order of these members, so a new figure has to be named
// in the rows at the place where it is declared here.
struct FpsRow {
    std::string name;
    std::vector<Reading> readings;
    // Figures checked when set.
    std::optional<std::uint32_t> n = {};
    std::optional<double> avg = {};
    std::optional<double> med = {};
    std::optional<double> p5 = {};
    std::optional<double> p1 = {};
    std::optional<std::vector<std::uint32_t>> band_shares = {};
    // The outer optional says whether the row checks this figure, the inner one is the expected
    // value. A row that sets std::optional<double>() therefore demands an absent interval; a row
    // that leaves the member out demands nothing.
    std::optional<std::optional<double>> iv = {};
    std::optional<std::uint32_t> dips = {};
    std::optional<bool> whole_session = {};
    std::optional<std::pair<std::uint64_t, std::uint64_t>> t0_t1 = {};
};

class FpsStatsTable : public ::testing::TestWithParam<FpsRow> {};

TEST_P(FpsStatsTable, Figures) {
    const FpsRow& row = GetParam();
    const std::optional<FpsBucket> bucket = fps_stats(row.readings);
    ASSERT_TRUE(bucket);
    const records::FpsStats& stats = bucket->stats;
    if (row.n) {
        EXPECT_EQ(stats.n, *row.n);
    }
    if (row.avg) {
        EXPECT_EQ(stats.avg.value(), *row.avg);
    }
    if (row.med) {
        EXPECT_EQ(stats.med.value(), *row.med);
    }
    if (row.p5) {
        EXPECT_EQ(stats.p5.value(), *row.p5);
    }
    if (row.p1) {
        EXPECT_EQ(stats.p1.value(), *row.p1);
    }
    if (row.band_shares) {
        EXPECT_EQ(stats.bands, *row.band_shares);
    }
    if (row.iv) {
        EXPECT_EQ(stats.iv, *row.iv);
    }
    if (row.dips) {
        EXPECT_EQ(bucket->dips, *row.dips);
    }
    if (row.whole_session) {
        EXPECT_EQ(bucket->whole_session, *row.whole_session);
    }
    if (row.t0_t1) {
        EXPECT_EQ(std::make_pair(stats.t0, stats.t1), *row.t0_t1);
    }
}

// Starts at 1, so the k-th lowest value is k itself and a low reads as its rank: with 101
// readings, ceil(5.05) = 6 and ceil(1.01) = 2.
std::vector<double> ascending(std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 1; i <= count; ++i) values.push_back(static_cast<double>(i));
    return values;
}

// In the band edge row each reading is worth 10%: 30 and the four 59.99 make the 50. For 70, 40
// and 25 each share is 33.33, so one point is missing and the first band gets it. Of 10, 20, 30,
// 40 the median is 25 and only 10 lies under 12.5; of 10, 20, 24 half the median is 10, which 10
// is not below. The times 120, 121, 121, 123.5 leave the gaps 1 and 2.5, hence 1.75.
const std::vector<FpsRow> fps_rows = {
    {.name = "before_two_minutes_all_readings_count",
     .readings = {{5, 30}, {60, 40}, {119.9, 50}},
     .n = 3,
     .whole_session = true},
    {.name = "from_two_minutes_only_later_readings_count",
     .readings = {{5, 10}, {119.9, 20}, {120.0, 90}},
     .n = 1,
     .avg = 90,
     .whole_session = false},
    {.name = "a_single_reading",
     .readings = {{3, 42.0}},
     .n = 1,
     .avg = 42,
     .med = 42,
     .p5 = 42,
     .p1 = 42,
     .band_shares = bands({0, 100, 0, 0, 0, 0}),
     .iv = std::optional<double>(),
     .dips = 0},
    {.name = "band_edges_fall_into_the_upper_band",
     .readings = at_times({60, 30, 20, 10, 5, 0, 59.99, 59.99, 59.99, 59.99}),
     .band_shares = bands({10, 50, 10, 10, 10, 10})},
    {.name = "a_missing_point_goes_to_the_largest_remainder_then_the_lower_band",
     .readings = at_times({70, 40, 25}),
     .band_shares = bands({34, 33, 33, 0, 0, 0})},
    {.name = "an_even_count_takes_the_middle_mean_and_counts_dips",
     .readings = at_times({10, 20, 30, 40}),
     .med = 25,
     .dips = 1},
    {.name = "a_dip_lies_strictly_below_half_the_median", .readings = at_times({10, 20, 24}), .med = 20, .dips = 0},
    {.name = "equal_times_add_no_interval_to_the_median",
     .readings = {{120, 60}, {121, 60}, {121, 60}, {123.5, 60}},
     .iv = std::optional<double>(1.75)},
    {.name = "one_shared_time_gives_no_interval", .readings = {{200, 60}, {200, 61}}, .iv = std::optional<double>()},
    {.name = "lows_of_100_readings", .readings = at_times(ascending(100)), .p5 = 5, .p1 = 1},
    {.name = "lows_of_101_readings", .readings = at_times(ascending(101)), .p5 = 6, .p1 = 2},
    {.name = "times_drop_their_fractions",
     .readings = {{130.7, 60}, {250.2, 60}},
     .t0_t1 = std::make_pair(std::uint64_t{130}, std::uint64_t{250})},
    {.name = "rounding_to_one_decimal_halves_away_from_zero",
     .readings = at_times({10.25, 10.25}),
     .avg = 10.3,
     .med = 10.3},
};

INSTANTIATE_TEST_SUITE_P(FpsStatsTable, FpsStatsTable, ::testing::ValuesIn(fps_rows), kv_test::RowName{});

TEST(FpsStatsTable, NoReadingsGiveNoFigures) { EXPECT_FALSE(fps_stats({})); }

TEST(FpsStatsTable, TheWholeRecordOfAMixedSession) {
    // Two readings before two minutes (left out), then 57 of 61 fps ten
    // seconds apart and three slow ones.
    std::vector<Reading> readings = {{10, 12}, {50, 15}};
    // These times run from 130 to 690, so the first slow reading comes after a gap of 110 seconds.
    // That one gap among 59 does not move the median gap from 10.
    for (int i = 0; i < 57; ++i) readings.emplace_back(130 + 10 * i, 61.0);
    readings.emplace_back(800, 28.0);
    readings.emplace_back(810, 18.5);
    readings.emplace_back(820, 4.0);
    const std::optional<FpsBucket> bucket = fps_stats(readings);
    ASSERT_TRUE(bucket);
    records::FpsStats expected;
    expected.n = 60;
    expected.t0 = 130;
    expected.t1 = 820;
    expected.avg = 58.8;  // 3527.5 / 60 = 58.79…
    expected.med = 61;
    expected.p5 = 28;  // ceil(60 × 0.05) = 3: the third lowest
    expected.p1 = 4;   // ceil(0.6) = 1: the lowest
    // 95 + 1.67 + 1.67 + 1.67: the two missing points go to the first two of
    // the equal remainders.
    expected.bands = {95, 0, 2, 2, 0, 1};
    expected.iv = 10;
    EXPECT_EQ(bucket->stats, expected);
    EXPECT_EQ(bucket->band_counts, (std::array<std::uint64_t, 6>{57, 0, 1, 1, 0, 1}));
    // Half the median is 30.5, and 28, 18.5 and 4 lie below it.
    EXPECT_EQ(bucket->dips, 3U);
    EXPECT_FALSE(bucket->whole_session);
    // The values are multiples of 0.5, so their sum is exact in any order and the unrounded mean
    // can be compared with ==.
    EXPECT_EQ(bucket->avg_raw, 3527.5 / 60);
}

// A long session's figures are summed and picked in the total order of its
// readings: they must equal, bit for bit, what a comparison sort by
// std::strong_order gives, for any mix of values (negative zero, infinities,
// not-a-number, many repeats) and for readings in or out of time order.
struct Reference {
    double avg;
    double med;
    double p5;
    double p1;
    std::optional<double> iv;
};

// Needs at least one reading, since the median and the lows index into the values. It makes no
// two-minute cut, so the caller must pass only readings that fps_stats will count.
Reference reference_figures(std::vector<Reading> readings) {
    // With NaN among the values, < is no valid sort order. The total order gives each bit pattern
    // a place: negative NaN first, -0.0 before 0.0, positive NaN last.
    const auto by_total_order = [](double a, double b) { return std::strong_order(a, b) < 0; };
    std::vector<double> values;
    std::vector<double> times;
    for (const auto& [t, fps] : readings) {
        times.push_back(t);
        values.push_back(fps);
    }
    std::ranges::sort(values, by_total_order);
    const auto at_low = [&values](double share) {
        const auto k = static_cast<std::size_t>(std::ceil(static_cast<double>(values.size()) * share));
        // Turns a rank counted from 1 into an index, held inside the vector at both ends: 255
        // readings at 0.05 give ceil(12.75) = 13, index 12.
        return values[k == 0 ? 0 : std::min(k, values.size()) - 1];
    };
    const std::size_t half = values.size() / 2;
    Reference figures{};
    figures.med = values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
    // Adds in ascending order, because floating-point sums depend on the order and the result is
    // compared bit for bit. The start is -0.0 since adding it changes no value; a start of 0.0
    // would turn a sum of only negative zeros into 0.0.
    figures.avg = std::accumulate(values.begin(), values.end(), -0.0) / static_cast<double>(values.size());
    figures.p5 = at_low(0.05);
    figures.p1 = at_low(0.01);
    std::ranges::sort(times, by_total_order);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (const double gap = times[i] - times[i - 1]; gap > 0) gaps.push_back(gap);
    std::ranges::sort(gaps, by_total_order);
    if (!gaps.empty()) {
        const std::size_t middle = gaps.size() / 2;
        const double median = gaps.size() % 2 == 1 ? gaps[middle] : (gaps[middle - 1] + gaps[middle]) / 2.0;
        figures.iv = std::round(median * 100.0) / 100.0;
    }
    return figures;
}

TEST(FpsStatsTable, LongSessionsGiveTheFiguresOfAComparisonSortBitForBit) {
    std::mt19937_64 random(72);
    std::uniform_real_distribution<double> fps(0.0, 240.0);
    std::uniform_real_distribution<double> wide(-1e300, 1e300);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Odd and even counts run both ways of taking the median, and a single reading has no gap, so
    // there the interval must be absent.
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{4097}, std::size_t{200000}}) {
        for (const auto& [shuffled_times, non_finite] :
             {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(testing::Message() << count << (shuffled_times ? " shuffled" : " in order")
                                            << (non_finite ? ", with non-finite readings" : ""));
            std::vector<Reading> readings;
            // Times start at the cut and never go back, so fps_stats leaves out no reading and
            // sees the same set as the reference.
            double t = settled_after_s;
            for (std::size_t i = 0; i < count; ++i) {
                double value = fps(random);
                switch (i % 11) {
                    case 3: value = std::round(value); break;  // many repeats
                    case 5: value = i % 2 == 0 ? -0.0 : 0.0; break;
                    // Even the 18182 such values among 200000 readings add up to less than 2e304
                    // in size, so the sum cannot overflow to infinity.
                    case 7: value = wide(random); break;
                    case 9:
                        if (non_finite) value = i % 4 == 1 ? inf : (i % 4 == 3 ? -nan : nan);
                        break;
                    default: break;
                }
                // Every thirteenth reading repeats the time before it, which gives a gap of zero
                // for both sides to leave out.
                t += (i % 13 == 0) ? 0.0 : 0.25 + fps(random) / 1000.0;
                readings.emplace_back(t, value);
            }
            if (shuffled_times) std::ranges::shuffle(readings, random);
            const Reference want = reference_figures(readings);
            const std::optional<FpsBucket> got = fps_stats(readings);
            ASSERT_TRUE(got);
            // A sum that meets a NaN, or both infinities, is a NaN whose sign bit the
            // processor picks by the operands' order at each step: only its being one counts.
            if (std::isnan(want.avg))
                EXPECT_TRUE(std::isnan(got->avg_raw)) << got->avg_raw;
            else
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got->avg_raw), std::bit_cast<std::uint64_t>(want.avg));
            // Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which ==
            // on doubles does.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got->med_raw), std::bit_cast<std::uint64_t>(want.med));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got->p5_raw), std::bit_cast<std::uint64_t>(want.p5));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got->p1_raw), std::bit_cast<std::uint64_t>(want.p1));
            ASSERT_EQ(got->stats.iv.has_value(), want.iv.has_value());
            if (want.iv) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(*got->stats.iv), std::bit_cast<std::uint64_t>(*want.iv));
            }
        }
    }
}

// Each text is cut down, not rounded: 59999 ms is still 59s. From a minute on the seconds are
// dropped, and hours never become days, so 90061000 ms (25 h 1 min 1 s) reads 25h 1m.
TEST(FormatDuration, Texts) {
    const std::vector<std::pair<std::uint64_t, std::string>> rows = {
        {0, "<1s"},           {999, "<1s"},
        {1000, "1s"},         {59999, "59s"},
        {60000, "1m"},        {3599999, "59m"},
        {3600000, "1h 0m"},   {7500000, "2h 5m"},
        {90061000, "25h 1m"}, {18446744073709551615ULL, "5124095576030h 25m"}};
    for (const auto& [ms, text] : rows) EXPECT_EQ(format_duration(ms), text) << ms;
}

}  // namespace
}  // namespace kelvoranth::play_stats
