// NVIDIA's library loaded at run time, against a stand-in built by the
// tests: the cards and processes it tells, and libraries that cannot serve.
#include "platform/nvml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake_nvml.h"
#include "support/row_name.h"

namespace kelvoranth::platform {
namespace {

using fixtures::FakeNvml;

struct AddressCase {
    const char* text;
    // Nullopt for text that must be refused.
    std::optional<PciAddress> address;
    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }
};
class PciAddressText : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PciAddressText, ReadsBothSystemsForms) { EXPECT_EQ(parse_pci_address(GetParam().text), GetParam().address); }

// The domain may have four, five or eight hex digits, but nine are refused, and so is a missing
// domain. The bus has two digits. A device goes up to 0x1F and a function up to 7, so 20 and 8 are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PciAddressText,
    ::testing::Values(AddressCase{"0000:01:00.0", PciAddress{0, 1, 0, 0}},
                      AddressCase{"00000000:0A:1f.7", PciAddress{0, 0x0A, 0x1F, 7}},
                      AddressCase{"10000:c1:00.1", PciAddress{0x10000, 0xC1, 0, 1}},
                      AddressCase{"01:00.0", std::nullopt}, AddressCase{"0000:01:20.0", std::nullopt},
                      AddressCase{"0000:01:00.8", std::nullopt}, AddressCase{"0000:001:00.0", std::nullopt},
                      AddressCase{"000000000:01:00.0", std::nullopt}, AddressCase{"0000:01:00.", std::nullopt},
                      AddressCase{"0000:0g:00.0", std::nullopt}, AddressCase{"", std::nullopt}),
    kv_test::RowName{});

TEST(Nvml, TellsEachCardAndEachProcessOncePerCard) {
    // More processes than a first list holds, so the list is asked again.
    std::string setup =
        "gpu 00000000:01:00.0 8589934592\ngpu 00000000:02:00.0 0\n"
        "graphics 0 4242 3221225472\ncompute 0 4242 3221225472\n"
        "graphics 1 4242 1610612736\ngraphics 1 17 na\ncompute 1 4243 1024\n";
    // Pids 1000 to 1099, one byte each, all on the first card.
    for (int pid = 1000; pid < 1100; ++pid) setup += "graphics 0 " + std::to_string(pid) + " 1\n";
    const FakeNvml fake(fixtures::fake_nvml_library, setup.c_str());
    ASSERT_TRUE(fake.is_loaded());
    {
        // Lives in a block of its own, so the session count can be checked after it is dropped.
        const std::optional<Nvml> nvml = Nvml::open(fixtures::fake_nvml_library);
        ASSERT_TRUE(nvml.has_value());
        const std::vector<NvmlGpu> gpus = nvml->gpus();
        ASSERT_EQ(gpus.size(), 2U);
        EXPECT_EQ(gpus[0].address, (PciAddress{0, 1, 0, 0}));
        EXPECT_EQ(gpus[0].total_bytes, 8589934592U);
        EXPECT_EQ(gpus[1].total_bytes, std::nullopt) << "a total of 0 is no figure";

        const std::vector<NvmlProcessMemory> processes = nvml->processes();
        // The 100 small ones and 4242 on the first card, then 4242 and 4243 on the second. Process
        // 17 has no figure and does not count.
        ASSERT_EQ(processes.size(), 103U);
        // Comes after pid 1099 although the setup names it first. Its 3221225472 bytes are told
        // twice, as graphics and as compute, and must not add up to 6442450944.
        EXPECT_EQ(processes[100], (NvmlProcessMemory{4242, 3221225472}))
            << "drawing and computing on one card are one figure";
        // The same process on the second card is an entry of its own.
        EXPECT_EQ(processes[101], (NvmlProcessMemory{4242, 1610612736}));
        EXPECT_EQ(processes[102], (NvmlProcessMemory{4243, 1024})) << "a figure not known is left out";
        EXPECT_EQ(fake.open_sessions(), 1);
    }
    EXPECT_EQ(fake.open_sessions(), 0) << "shut down when dropped";
}

TEST(Nvml, ALibraryThatCannotServeOpensNothing) {
    EXPECT_FALSE(Nvml::open({}));
    EXPECT_FALSE(Nvml::open("/nonexistent/libnvidia-ml.so.1"));
    {
        // The setup names a card, so what keeps the library from opening is its missing calls and
        // not an empty machine.
        const FakeNvml bare(fixtures::bare_nvml_library, "gpu 00000000:01:00.0 8589934592");
        ASSERT_TRUE(bare.is_loaded());
        EXPECT_FALSE(Nvml::open(fixtures::bare_nvml_library)) << "without the device calls";
        EXPECT_EQ(bare.open_sessions(), 0);
    }
    // The fake's start now fails with code 9.
    const FakeNvml failing(fixtures::fake_nvml_library, "init 9\ngpu 00000000:01:00.0 8589934592");
    EXPECT_FALSE(Nvml::open(fixtures::fake_nvml_library)) << "no driver loaded";
    // A start that failed must not leave a session behind.
    EXPECT_EQ(failing.open_sessions(), 0);
}

}  // namespace
}  // namespace kelvoranth::platform
