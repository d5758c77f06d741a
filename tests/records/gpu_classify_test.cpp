// Adapter classification: virtual adapters left out, video memory rounded,
// the vendor taken from the words of the name.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "records/pc_profile.h"
#include "records/pc_profile_print.h"

namespace kelvoranth::records {
namespace {

constexpr double gib = 1024.0 * 1024.0 * 1024.0;

// A memory figure as the probe could report it, with the size the profile should show.
struct VramCase {
    const char* name;
    // A double, so that a row can hold a negative, infinite or not-a-number figure.
    double bytes;
    // nullopt means that the size is unknown, which is kept apart from a very small size.
    std::optional<double> vram_gb;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const VramCase& row, std::ostream* out) { *out << row.name; }
};

class VideoMemory : public ::testing::TestWithParam<VramCase> {};

// The memory list is a separate argument whose entries are matched to an adapter by its name, so
// the same name is given in both places.
TEST_P(VideoMemory, IsRoundedToWholeOrOneDecimalGib) {
    const auto gpus = classify_probe_gpus({"Radeon RX 580"}, {{"Radeon RX 580", GetParam().bytes}});
    // ASSERT before indexing: an adapter without a usable size must still be listed, only with no
    // figure.
    ASSERT_EQ(gpus.size(), 1U);
    EXPECT_EQ(gpus[0].vram_gb, GetParam().vram_gb);
}

// A positive size never shows as zero: 10 MiB is about 0.0098 GiB, which would round to 0.0, and
// is raised to 0.1, as is a single byte. Zero, negative, infinite and not-a-number figures give no
// size at all. 2.95 GiB becomes 3.0, while 7.8 GiB keeps its decimal.
INSTANTIATE_TEST_SUITE_P(
    Sizes, VideoMemory,
    ::testing::Values(VramCase{"HalfGibStaysHalf", 0.5 * gib, 0.5}, VramCase{"NearlyThreeIsThree", 2.95 * gib, 3.0},
                      VramCase{"OneAndAHalf", 1.5 * gib, 1.5}, VramCase{"JustUnderOne", 0.96 * gib, 1.0},
                      VramCase{"SevenPointEight", 7.8 * gib, 7.8}, VramCase{"TenMibIsTheFloor", 10.0 * 1024 * 1024, 0.1},
                      VramCase{"OneByteIsTheFloor", 1.0, 0.1}, VramCase{"Eight", 8.0 * gib, 8.0},
                      VramCase{"Zero", 0.0, std::nullopt}, VramCase{"Negative", -gib, std::nullopt},
                      VramCase{"Infinite", std::numeric_limits<double>::infinity(), std::nullopt},
                      VramCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// The vendor is judged from the name alone; the memory list passed with it is empty.
struct VendorCase {
    const char* name;
    std::string gpu_name;
    GpuVendorKind vendor;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const VendorCase& row, std::ostream* out) { *out << row.name; }
};

class VendorWords : public ::testing::TestWithParam<VendorCase> {};

// The order of the rules matters, because one name can hold words of two vendors.
TEST_P(VendorWords, FirstMatchingRowDecides) {
    const auto gpus = classify_probe_gpus({GetParam().gpu_name}, {});
    ASSERT_EQ(gpus.size(), 1U);
    EXPECT_EQ(gpus[0].vendor, GetParam().vendor);
}

// "AMD box with RTX" gives NVIDIA, so the NVIDIA words are tried before the AMD ones. Words are
// split at symbols, including those outside ASCII, and compared without regard to case. A digit
// does not split a word: GTX1080 is one word and not GTX, and Radeonish is not Radeon, so that
// name ends as Other.
INSTANTIATE_TEST_SUITE_P(
    Names, VendorWords,
    ::testing::Values(VendorCase{"GeForce", "NVIDIA GeForce RTX 4090", GpuVendorKind::NVIDIA},
                      VendorCase{"QuadroAlone", "Quadro P2000", GpuVendorKind::NVIDIA},
                      VendorCase{"AmdAndRtxIsNvidia", "AMD box with RTX", GpuVendorKind::NVIDIA},
                      VendorCase{"Radeon", "AMD Radeon RX 7900 XTX", GpuVendorKind::AMD},
                      VendorCase{"AtiBeforeIntelHd", "ATI Radeon HD 5450", GpuVendorKind::AMD},
                      VendorCase{"IntelSymbolsSeparate", "Intel(R) Iris(R) Xe Graphics", GpuVendorKind::Intel},
                      VendorCase{"NonAsciiSeparates", "Intel\u00aeArc\u2122", GpuVendorKind::Intel},
                      VendorCase{"UpperCase", "INTEL UHD", GpuVendorKind::Intel},
                      VendorCase{"AppleFirstWord", "Apple M2 Max", GpuVendorKind::Apple},
                      VendorCase{"NoRowMatches", "Matrox G200eR2", GpuVendorKind::Other},
                      VendorCase{"WordMustStandAlone", "GTX1080 Radeonish", GpuVendorKind::Other}),
    [](const auto& row) { return std::string(row.param.name); });

// These adapters are dropped from the result and not marked as Other, so one name in must give an
// empty list.
TEST(GpuClassification, LeavesOutEveryVirtualAndRemoteAdapter) {
    // The rows cover different wordings, not just "virtual": remote, basic, mirror and Hyper-V
    // adapters too. The last name is upper case between no-break spaces, so neither case nor the
    // kind of space may hide the word.
    const std::vector<std::string> virtual_names{"Parsec Virtual Display Adapter",
                                                 "Virtual Display Driver by MTT (Indirect Display)",
                                                 "Microsoft Remote Display Adapter",
                                                 "Microsoft Basic Display Adapter",
                                                 "Microsoft Basic Render Driver",
                                                 "Microsoft HYPER-V Video",
                                                 "DameWare Development Mirror Driver 64-bit",
                                                 "VMware SVGA 3D (Paravirtual)",
                                                 "\u00a0VIRTUAL\u00a0"};
    for (const std::string& name : virtual_names) {
        EXPECT_TRUE(classify_probe_gpus({name}, {}).empty()) << name;
    }
}

// Classification does not sort. The Intel adapter stays first here although sort_gpus would put
// the dedicated card ahead of it.
TEST(GpuClassification, KeepsListingOrderAndTheNameAsGiven) {
    // White space at the ends is removed, tabs and line breaks included, while the symbols inside
    // the name stay.
    const auto gpus = classify_probe_gpus({" Intel(R) UHD Graphics ", "\tNVIDIA GeForce GTX 1650\n"}, {});
    const std::vector<GpuInfo> expected{{"Intel(R) UHD Graphics", GpuVendorKind::Intel, std::nullopt},
                                        {"NVIDIA GeForce GTX 1650", GpuVendorKind::NVIDIA, std::nullopt}};
    EXPECT_EQ(gpus, expected);
}

// The two spellings differ in the case of a letter outside ASCII. Lowering only A to Z would leave
// them unequal, and the adapter would lose its memory figure.
TEST(GpuClassification, MatchesDescByFullUnicodeLowerCase) {
    const auto gpus = classify_probe_gpus({"\u00c9CRAN Radeon"}, {{"\u00e9cran radeon", 4.0 * gib}});
    ASSERT_EQ(gpus.size(), 1U);
    EXPECT_EQ(gpus[0].vram_gb, 4.0);
}

// vendor_name has a text for Apple and Other as well, while vendor_word gives nullopt for them, so
// a caller of the latter must handle a missing word.
TEST(PcProfileFigures, VendorWordsAndOneDecimalGib) {
    EXPECT_EQ(vendor_name(GpuVendorKind::Apple), "Apple");
    EXPECT_EQ(vendor_name(GpuVendorKind::Other), "Other");
    EXPECT_EQ(vendor_word(GpuVendorKind::AMD), "amd");
    EXPECT_EQ(vendor_word(GpuVendorKind::Apple), std::nullopt);
    EXPECT_EQ(vendor_word(GpuVendorKind::Other), std::nullopt);
    // 8,388,608 pages of 4096 bytes.
    EXPECT_EQ(gib_one_decimal(8388608.0 * 4096.0), 32.0);
    // 1.25 times ten is 12.5, and the half goes away from zero to 13, giving 1.3. Rounding halves
    // to the even digit would give 1.2.
    EXPECT_EQ(gib_one_decimal(1.25 * gib), 1.3);
    // For a negative number away from zero means downwards, so -2.5 becomes -3 and not -2.
    EXPECT_EQ(round_half_away(-2.5), -3.0);
}

}  // namespace
}  // namespace kelvoranth::records
