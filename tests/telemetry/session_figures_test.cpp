// What a session's scan becomes in its record: rounding, counts capped at
// the 32-bit range, the failure counts only after the runtime's GPU layer
// spoke, the Agility SDK version and its fallback, the kept lines' problems.
#include "telemetry/session_figures.h"

#include <gtest/gtest.h>

#include <limits>

#include "telemetry/runtime_scan.h"
#include "telemetry_test_support.h"

namespace kelvoranth::telemetry {
namespace {

// Builds scans by hand or from a few lines and checks the two records made from them:
// session_telemetry gives the figures and counts, session_diag the version, problems, fixes and
// switches. Counts are gathered over the launches of a scan, and the 64-bit inputs are chosen to
// pass the 32-bit limit of the results.
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

TEST(SessionFigures, CountsAreCappedAndRounded) {
    TelemetryScan scan;
    scan.ttff_s = 4.25;
    scan.first_reading_s = 9.0;  // the runtime's own figure wins
    scan.shader_prep_s = 0.05;
    // Without this flag the counts below would come out absent, not capped.
    scan.gpu_output_seen = true;
    scan.cache_rejections = u64_max;
    scan.launches.resize(2);
    scan.launches[0].pipelines_made = u64_max;
    // Added to the maximum in the first launch, this would wrap a plain 64-bit sum to 0, so the
    // sum itself has to stop at the limit before it is cut to 32 bits.
    scan.launches[1].pipelines_made = 1;
    // This is 2 to the power of 32, one more than the result can hold.
    scan.launches[0].refused_oom_lines = 4294967296;
    scan.launches[1].refused_oom_reported = 7;
    scan.launches[0].memory_guard_peak = 2;
    scan.launches[1].memory_guard_warnings = 3;
    scan.launches[0].device_lost = true;
    const records::Telemetry tel = session_telemetry(scan, 5);
    // One decimal, halves away from zero: 4.25 gives 4.3 and 0.05 gives 0.1.
    EXPECT_EQ(tel.ttff, 4.3);
    EXPECT_EQ(tel.shp, 0.1);
    EXPECT_EQ(tel.pmade, u32_max);
    EXPECT_EQ(tel.ploaded, 0U) << "a launch with made only counts loaded as 0";
    EXPECT_EQ(tel.prej, u32_max);
    EXPECT_EQ(tel.prefused, u32_max);
    // The 2 of the first launch and the 3 of the second are added.
    EXPECT_EQ(tel.mguard, 5U);
    EXPECT_EQ(tel.devrm, 1U);
    EXPECT_EQ(tel.dips, 5U);
    EXPECT_FALSE(tel.rv);
}

TEST(SessionFigures, WithoutGpuOutputTheFailureCountsAreNull) {
    TelemetryScan scan;
    scan.first_reading_s = 2.0;
    scan.launches.resize(1);
    scan.launches[0].device_lost = true;
    const records::Telemetry tel = session_telemetry(scan, std::nullopt);
    // With no first-frame time in the scan, the time of the first reading takes its place.
    EXPECT_EQ(tel.ttff, 2.0);
    EXPECT_FALSE(tel.shp);
    // The lost device and the launch are in the scan, yet their counts stay absent: absent means
    // not known, where 0 would claim that nothing failed.
    EXPECT_FALSE(tel.pmade || tel.ploaded || tel.prej || tel.prefused || tel.mguard || tel.devrm || tel.dips);
}

TEST(SessionFigures, AgilityVersionAndItsFallback) {
    TelemetryScan scan;
    scan.agility_fallback = "1.613.3";
    EXPECT_EQ(session_diag(scan).agi, "1.613.3");
    scan.agility_fallback = "1.613.";
    EXPECT_FALSE(session_diag(scan).agi) << "a fallback that is no dotted version";
    scan.agility = AgilityReport{AgilityReport::Kind::Version, "1.614.1"};
    EXPECT_EQ(session_diag(scan).agi, "1.614.1");
    scan.agility = AgilityReport{AgilityReport::Kind::NotARuntime, {}};
    scan.agility_fallback = "1.613.3";
    // A report that the file is no runtime is an answer too, so even a well-formed fallback is not
    // used.
    EXPECT_FALSE(session_diag(scan).agi);
}

TEST(SessionFigures, TheKeptLinesProblemsFixesAndSwitches) {
    TelemetryScan scan =
        fresh_scan("owner_game", "", std::nullopt, KnownProblems{testing::entry("black", "black surface")},
                   std::make_shared<testing::WordFinder>());
    for (const char* line : {"boom", "a black surface", "crash"}) scan_runtime_line(scan, line);
    add_applied_fix(scan, "cache");
    add_applied_fix(scan, "cache");
    add_applied_fix(scan, std::string(70, 'f'));
    scan.switch_count = 3;
    const records::Diag diag = session_diag(scan);
    // The ids of the problem finder come before those of the known problems, although the black
    // surface line was read between the other two.
    EXPECT_EQ(diag.kp, (std::vector<std::string>{"log-boom", "log-crash", "black"}));
    // The repeated fix is listed once, and the 70 characters are cut to 64.
    EXPECT_EQ(diag.fix, (std::vector<std::string>{"cache", std::string(64, 'f')}));
    EXPECT_EQ(diag.sw, 3U);
    for (int i = 0; i < 20; ++i) add_applied_fix(scan, "fix-" + std::to_string(i));
    EXPECT_EQ(scan.applied_fixes.size(), TelemetryScan::max_applied_fixes);
}

}  // namespace
}  // namespace kelvoranth::telemetry
