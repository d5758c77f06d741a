// Whether an adapter is built into the processor, from its name and maker.
#include "records/integrated_gpu.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvoranth::records {
namespace {

// An adapter and whether it should be judged built in.
struct IntegratedCase {
    const char* name;
    GpuInfo gpu;
    bool integrated;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const IntegratedCase& row, std::ostream* out) { *out << row.name; }
};

class IntegratedGpu : public ::testing::TestWithParam<IntegratedCase> {};

// The judgement uses the name and the maker; the memory size is left unknown throughout, so no row
// depends on it.
TEST_P(IntegratedGpu, JudgesByNameAndMaker) { EXPECT_EQ(is_integrated_gpu(GetParam().gpu), GetParam().integrated); }

// Fixes the maker and leaves the memory empty, so that the rows differ only in the name.
GpuInfo intel(std::string name) { return {std::move(name), GpuVendorKind::Intel, std::nullopt}; }
GpuInfo amd(std::string name) { return {std::move(name), GpuVendorKind::AMD, std::nullopt}; }

// Intel adapters count as integrated unless the name shows a card: the word Arc together with a
// model such as A770 or B580, a letter and three digits. A60 is one character too short, and A770
// without Arc is not enough, so both stay integrated. A name that gives only a device number is
// judged not integrated, against the usual Intel answer.
INSTANTIATE_TEST_SUITE_P(
    Intel, IntegratedGpu,
    ::testing::Values(IntegratedCase{"Uhd", intel("Intel(R) UHD Graphics 770"), true},
                      IntegratedCase{"IrisXe", intel("Intel(R) Iris(R) Xe Graphics"), true},
                      IntegratedCase{"PlainArc", intel("Intel(R) Arc(TM) Graphics"), true},
                      IntegratedCase{"ArcA770", intel("Intel(R) Arc(TM) A770 Graphics"), false},
                      IntegratedCase{"ArcB580UpperCase", intel("INTEL ARC B580"), false},
                      IntegratedCase{"ArcThreeCharacterModel", intel("Intel(R) Arc(TM) A60"), true},
                      IntegratedCase{"ModelWithoutArc", intel("Intel A770"), true},
                      IntegratedCase{"DeviceNumberOnly", intel("Intel Graphics Card 0x46a6"), false}),
    [](const auto& row) { return std::string(row.param.name); });

// For AMD the default is the reverse: without a telling word, as with 8060S or an empty name, the
// answer is false. Graphics or Vega points to an integrated adapter, but words of a card win over
// it, as FirePro does. Vega 56 and 64 are cards even when Graphics follows, whereas Vega 8 is
// integrated. The device number row contains Graphics and is still false, so that form has to be
// recognised ahead of the word.
INSTANTIATE_TEST_SUITE_P(Amd, IntegratedGpu,
                         ::testing::Values(IntegratedCase{"RadeonGraphics", amd("AMD Radeon(TM) Graphics"), true},
                                           IntegratedCase{"Vega8Graphics", amd("AMD Radeon(TM) Vega 8 Graphics"), true},
                                           IntegratedCase{"VegaAlone", amd("Radeon Vega"), true},
                                           IntegratedCase{"Rx7900", amd("AMD Radeon RX 7900 XTX"), false},
                                           IntegratedCase{"ProW7900", amd("AMD Radeon Pro W7900"), false},
                                           IntegratedCase{"RadeonVii", amd("AMD Radeon VII"), false},
                                           IntegratedCase{"Vega64", amd("Radeon RX Vega 64"), false},
                                           IntegratedCase{"Vega56Graphics", amd("Radeon Vega 56 Graphics"), false},
                                           IntegratedCase{"Instinct", amd("AMD Instinct MI300X"), false},
                                           IntegratedCase{"CardWordBeatsGraphics", amd("AMD FirePro Graphics"), false},
                                           IntegratedCase{"NoneOfTheWords", amd("AMD Radeon 8060S"), false},
                                           IntegratedCase{"EmptyName", amd(""), false},
                                           IntegratedCase{"DeviceNumberOnly", amd("AMD Graphics Card 0x1681"), false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The maker is decisive here. These names contain Graphics or Vega, which would count for AMD, yet
// the answer is false because the maker is neither Intel nor AMD. The empty braces leave the
// memory unknown.
INSTANTIATE_TEST_SUITE_P(
    OtherMakers, IntegratedGpu,
    ::testing::Values(IntegratedCase{"Nvidia", {"NVIDIA GeForce MX450 Graphics", GpuVendorKind::NVIDIA, {}}, false},
                      IntegratedCase{"Apple", {"Apple M2 Graphics", GpuVendorKind::Apple, {}}, false},
                      IntegratedCase{"Other", {"Vega Graphics", GpuVendorKind::Other, {}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::records
