// The card model and class text of graphics card names: the table players'
// cards are grouped by, the name made only of marks, and letter case.
#include "bench/community/gpu_model.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace kelvoranth::bench {
namespace {

struct CardCase {
    std::string_view name;
    std::string_view model;
    std::string_view class_text;
};

class GpuModelTable : public ::testing::TestWithParam<CardCase> {};

TEST_P(GpuModelTable, GivesTheModelAndItsClass) {
    const std::string model = gpu_model(GetParam().name);
    EXPECT_EQ(model, GetParam().model);
    EXPECT_EQ(gpu_class_text(model), GetParam().class_text);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, GpuModelTable,
    ::testing::Values(CardCase{"NVIDIA GeForce RTX 4060 Laptop GPU", "RTX 4060 Laptop", "RTX 4060 Laptop class"},
                      CardCase{"NVIDIA GeForce RTX 2080 with Max-Q Design", "RTX 2080 Laptop", "RTX 2080 Laptop class"},
                      CardCase{"AMD Radeon RX 7900 XTX", "RX 7900 XTX", "RX 7900 XTX class"},
                      CardCase{"NVIDIA GeForce GTX 1660 SUPER", "GTX 1660 Super", "GTX 1660 Super class"},
                      CardCase{"NVIDIA GeForce RTX 4060 TI", "RTX 4060 Ti", "RTX 4060 Ti class"},
                      CardCase{"Intel(R) Arc(TM) A770 Graphics", "Arc A770", "Arc A770 class"},
                      CardCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "UHD 620", "UHD 620 class"},
                      CardCase{"NVIDIA GeForce RTX 3070/PCIe/SSE2", "RTX 3070", "RTX 3070 class"},
                      CardCase{"AMD Radeon RX 6800 XT 16GB", "RX 6800 XT", "RX 6800 XT class"},
                      CardCase{"NVIDIA GeForce RTX 3060 12 GB", "RTX 3060 12 GB", "RTX 3060 12 GB class"},
                      CardCase{"Radeon RX 580 Series", "RX 580", "RX 580 class"},
                      CardCase{"AMD Ryzen 7 5800H with Radeon Graphics", "Ryzen 7 5800H", "Ryzen 7 5800H class"},
                      CardCase{"Apple M3 Max", "M3 Max", "M3 Max class"},
                      CardCase{"AMD Radeon(TM) Graphics", "AMD Radeon Graphics", "AMD Radeon Graphics class"},
                      CardCase{"NVIDIA Laptop GPU", "NVIDIA Laptop GPU", "NVIDIA Laptop GPU class"},
                      CardCase{"Radeon RX 6600 (A (B) C)", "RX 6600 (A C)", "RX 6600 (A C) class"}),
    kv_test::RowName{});

// Marks, groups and white space alone leave no word at all.
INSTANTIATE_TEST_SUITE_P(EmptyModel, GpuModelTable,
                         ::testing::Values(CardCase{"(R) (tm)\u00A9\u2122 ( )\u00A0", "", " class"},
                                           CardCase{"", "", " class"}, CardCase{"/PCIe/SSE2", "", " class"}),
                         kv_test::RowName{});

// Only A to Z fold: the lists match any mix of their ASCII letters, while
// other letters keep their bytes and so match nothing.
INSTANTIATE_TEST_SUITE_P(LetterCase, GpuModelTable,
                         ::testing::Values(CardCase{"nvidia GEFORCE rtx 4070 ti super MOBILE",
                                                    "RTX 4070 Ti Super Laptop", "RTX 4070 Ti Super Laptop class"},
                                           CardCase{"\uFF32adeon \uFF32\uFF38 580 8Gb", "\uFF32adeon \uFF32\uFF38 580",
                                                    "\uFF32adeon \uFF32\uFF38 580 class"},
                                           CardCase{"AMD Radeon(Tm) RX 6600 (c) 8gB", "RX 6600", "RX 6600 class"}),
                         kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::bench
