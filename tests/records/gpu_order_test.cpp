// The adapter order: dedicated cards first, then more video memory, then
// the vendor; the system's order otherwise.
#include <gtest/gtest.h>

#include <ostream>

#include "records/pc_profile.h"
#include "records/pc_profile_print.h"

namespace kelvoranth::records {
namespace {

using V = GpuVendorKind;

// A list as the system gave it and the names in the order expected after sorting.
struct OrderCase {
    const char* name;
    std::vector<GpuInfo> listed;
    std::vector<std::string> sorted_names;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }
};

class GpuOrder : public ::testing::TestWithParam<OrderCase> {};

// Works on a copy, since the parameter is const and sort_gpus reorders its argument in place.
// Comparing the names in sequence is enough, as they differ within each row.
TEST_P(GpuOrder, SortsStably) {
    std::vector<GpuInfo> gpus = GetParam().listed;
    sort_gpus(gpus);
    std::vector<std::string> names;
    for (const GpuInfo& gpu : gpus) names.push_back(gpu.name);
    EXPECT_EQ(names, GetParam().sorted_names);
}

// Each rule is reached only on a tie in the one before. The RTX 4060 with unknown memory still
// beats the integrated adapter with 2.0, so being dedicated outranks memory. Unknown memory ranks
// below even 0.1. With 8.0 on both sides NVIDIA goes before AMD. The three equal T4 cards stay in
// the order b, a, c, so names are not a tie-breaker and the sort must be stable.
INSTANTIATE_TEST_SUITE_P(
    Lists, GpuOrder,
    ::testing::Values(
        OrderCase{"DedicatedBeforeIntegratedWithMoreMemory",
                  {{"Intel(R) UHD Graphics 770", V::Intel, 2.0}, {"NVIDIA GeForce RTX 4060", V::NVIDIA, std::nullopt}},
                  {"NVIDIA GeForce RTX 4060", "Intel(R) UHD Graphics 770"}},
        OrderCase{"MoreMemoryFirst",
                  {{"NVIDIA GeForce RTX 3070", V::NVIDIA, 8.0}, {"AMD Radeon RX 6700 XT", V::AMD, 12.0}},
                  {"AMD Radeon RX 6700 XT", "NVIDIA GeForce RTX 3070"}},
        OrderCase{"EqualMemoryByVendor",
                  {{"AMD Radeon RX 7600", V::AMD, 8.0}, {"NVIDIA GeForce RTX 4060", V::NVIDIA, 8.0}},
                  {"NVIDIA GeForce RTX 4060", "AMD Radeon RX 7600"}},
        OrderCase{"UnknownMemoryCountsAsNone",
                  {{"Matrox G200", V::Other, std::nullopt}, {"Apple M1", V::Apple, 0.1}},
                  {"Apple M1", "Matrox G200"}},
        OrderCase{"IntegratedAmongThemselvesByMemory",
                  {{"AMD Radeon(TM) Graphics", V::AMD, 0.5}, {"Intel(R) Iris(R) Xe Graphics", V::Intel, 1.0}},
                  {"Intel(R) Iris(R) Xe Graphics", "AMD Radeon(TM) Graphics"}},
        OrderCase{"EqualEntriesKeepListingOrder",
                  {{"NVIDIA Tesla T4 b", V::NVIDIA, 16.0},
                   {"NVIDIA Tesla T4 a", V::NVIDIA, 16.0},
                   {"Intel UHD", V::Intel, std::nullopt},
                   {"NVIDIA Tesla T4 c", V::NVIDIA, 16.0}},
                  {"NVIDIA Tesla T4 b", "NVIDIA Tesla T4 a", "NVIDIA Tesla T4 c", "Intel UHD"}}),
    [](const auto& row) { return std::string(row.param.name); });

// True means that the first argument belongs before the second. A standard sort needs false for an
// item against itself, and never true in both directions.
TEST(GpuCompare, IsAStrictOrder) {
    const GpuInfo card{"NVIDIA GeForce RTX 4060", V::NVIDIA, 8.0};
    // The memory equals that of the card, so the larger size cannot be what puts the card first.
    const GpuInfo integrated{"Intel(R) UHD Graphics", V::Intel, 8.0};
    EXPECT_FALSE(compare_gpus(card, card));
    EXPECT_TRUE(compare_gpus(card, integrated));
    EXPECT_FALSE(compare_gpus(integrated, card));
}

}  // namespace
}  // namespace kelvoranth::records
