// Splitting launch-argument texts into words, and the probe questions a
// job's settings are filled from.
#include <gtest/gtest.h>

#include "launcher/jobs/job_queries.h"
#include "launcher/jobs/launch_args.h"

namespace kelvoranth::jobs {
namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
};
class SplitLaunchArgs : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLaunchArgs, Words) { EXPECT_EQ(split_launch_args(GetParam().text), GetParam().words); }

// Quotes group words and can open inside one, and a quoted nothing is still a word. A backslash
// does not escape: in the second word of that row the quote opens a section that runs to the end.
// Spaces outside ASCII split as well, but the zero width space does not. The lone byte A0 must not
// be taken for the no-break space, whose code point has the same number.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLaunchArgs,
    ::testing::Values(
        SplitCase{"QuotesAndEmptyWord", "--a \"b c\" \"\"", {"--a", "b c", ""}}, SplitCase{"OnlySpaces", "   ", {}},
        SplitCase{"Empty", "", {}}, SplitCase{"QuoteInsideWordJoins", "a\"b c\"d e", {"ab cd", "e"}},
        SplitCase{"BackslashIsOrdinary", "C:\\x \\\"y", {"C:\\x", "\\y"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "a \"b  c", {"a", "b  c"}},
        SplitCase{"TabsAndLineEnds", "a\tb\r\nc\vd\fe", {"a", "b", "c", "d", "e"}},
        SplitCase{"NoBreakAndIdeographicSpaces", "a\u00A0b\u3000c\u2007d\u0085e", {"a", "b", "c", "d", "e"}},
        SplitCase{"LineAndParagraphSeparators", "a\u2028b\u2029c\u202Fd\u205Fe\u1680f", {"a", "b", "c", "d", "e", "f"}},
        SplitCase{"ZeroWidthSpaceIsNotWhiteSpace", "a\u200Bb", {"a\u200Bb"}},
        SplitCase{"QuotedUnicodeSpaceKept", "\"a\u00A0b\"", {"a\u00A0b"}},
        SplitCase{"InvalidBytesStayInTheWord", "a\xFF\xA0 b", {"a\xFF\xA0", "b"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

using records::GpuVendorKind;
using records::PcProfile;

// Gives a finished probe with the GPUs in the order passed in. A guarded optional without a value,
// as some tests build directly, stands for a probe that has no answer yet.
SharedPc probed(std::vector<GpuVendorKind> vendors, std::optional<double> ram_gb = std::nullopt) {
    PcProfile profile;
    profile.ram_gb = ram_gb;
    for (const GpuVendorKind vendor : vendors)
        profile.gpus.push_back({"GPU " + std::string(records::vendor_name(vendor)), vendor, std::nullopt});
    return std::make_shared<Guarded<std::optional<PcProfile>>>(std::optional<PcProfile>(profile));
}

// With AMD before NVIDIA the answer is "amd". A PC without GPUs and one not probed yet both give
// no vendor, which differs from "other".
TEST(GpuVendor, FirstGpuDecidesAndUnknownMakersAreOther) {
    EXPECT_EQ(gpu_vendor(probed({GpuVendorKind::Apple})), "other");
    EXPECT_EQ(gpu_vendor(probed({GpuVendorKind::Other})), "other");
    EXPECT_EQ(gpu_vendor(probed({GpuVendorKind::AMD, GpuVendorKind::NVIDIA})), "amd");
    EXPECT_EQ(gpu_vendor(probed({GpuVendorKind::Intel})), "intel");
    EXPECT_EQ(gpu_vendor(probed({GpuVendorKind::NVIDIA})), "nvidia");
    EXPECT_EQ(gpu_vendor(probed({})), std::nullopt);
    EXPECT_EQ(gpu_vendor(std::make_shared<Guarded<std::optional<PcProfile>>>()), std::nullopt);
}

// Unlike gpu_vendor, the summary leaves the vendor empty for Apple instead of saying "other"; the
// GPU is still listed under its name.
TEST(PcSummaryCopy, VendorWordsOnlyForTheKnownMakersAndTheProbedFacts) {
    const records::PcSummary summary = pc_summary(probed({GpuVendorKind::NVIDIA, GpuVendorKind::Apple}, 16.0));
    EXPECT_TRUE(summary.probed);
    EXPECT_FALSE(summary.probed_on_windows);  // this build probes Linux
    EXPECT_EQ(summary.ram_gb, 16.0);
    EXPECT_EQ(summary.os_build, std::nullopt);
    ASSERT_EQ(summary.gpus.size(), 2u);
    EXPECT_EQ(summary.gpus[0].vendor, "nvidia");
    EXPECT_EQ(summary.gpus[1].vendor, std::nullopt);
    EXPECT_EQ(summary.gpus[1].name, "GPU Apple");
    EXPECT_FALSE(pc_summary(std::make_shared<Guarded<std::optional<PcProfile>>>()).probed);
}

TEST(RunningBuilds, CountedByKeyAndABrokenRecordCountsAsRunning) {
    ActiveBuilds builds;
    for (const char* key : {"a_b", "c_d", "e_f"}) builds[key] = make_job();
    (*builds["a_b"]->lock())->running = true;
    EXPECT_EQ(count_running_builds(builds), 1u);
    // The lookup turns the repo into the key form, so "A/B" finds "a_b".
    EXPECT_EQ(find_active_build(builds, "A/B"), builds["a_b"]);
    EXPECT_EQ(find_active_build(builds, "x/y"), nullptr);
    // Throwing while the lock is held breaks the record, and later locks on it give nothing. That
    // job was never marked running, yet it now counts, so the total goes from 1 to 2.
    try {
        auto held = builds["c_d"]->lock();
        throw std::runtime_error("holder fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count_running_builds(builds), 2u);
}

}  // namespace
}  // namespace kelvoranth::jobs
