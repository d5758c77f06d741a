// The video memory of DRM clients: fdinfo entries of amdgpu, i915 and xe as
// their drivers write them, the lines at their worst, and a tree's clients
// counted once each.
#include "platform/drm_fdinfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::platform {
namespace {

// Checks the two steps from fdinfo text to a figure for video memory. read_drm_client turns the
// text of one descriptor into a client with its driver, card, id and bytes, or into nothing when
// the text names no client. drm_clients_video_memory then adds up a list of such clients. Fixture
// files cover whole entries, and a table of short texts covers single lines. Throughout, an absent
// figure is kept apart from a figure of 0.
constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
// Sums that would pass this value are expected to stop at it and not wrap round to a small number.
constexpr std::uint64_t largest_u64 = std::numeric_limits<std::uint64_t>::max();

// A file that cannot be opened gives an empty string, which the caller must check: empty text
// would otherwise pass for an entry without a client.
std::string fdinfo_fixture(std::string_view name) {
    std::ifstream in(std::filesystem::path(KV_FIXTURES_DIR) / "platform" / "video_memory" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DriverCase {
    const char* file;
    // Empty when the text is no DRM client at all. A client whose memory is unknown is still a
    // client, with only its last field empty, as in the i915_integrated row.
    std::optional<DrmClient> client;
    // GoogleTest finds this by its name and prints the file name for a failing row, where it would
    // otherwise dump the bytes of the struct.
    friend void PrintTo(const DriverCase& row, std::ostream* out) { *out << row.file; }
};
class DrmFdinfoOfDrivers : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DrmFdinfoOfDrivers, GivesTheClientAndItsCardMemory) {
    const std::string text = fdinfo_fixture(GetParam().file);
    ASSERT_FALSE(text.empty()) << "fixture missing";
    EXPECT_EQ(read_drm_client(text), GetParam().client);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DrmFdinfoOfDrivers,
    ::testing::Values(DriverCase{"amdgpu.fdinfo", DrmClient{"amdgpu", "0000:03:00.0", 17, gibibyte}},
                      // Newer amdgpu writes the same bytes under both names: counted once.
                      DriverCase{"amdgpu_both_keys.fdinfo", DrmClient{"amdgpu", "0000:03:00.0", 18, 2 * gibibyte}},
                      // The resident part of local memory, not its total, and not stolen memory.
                      DriverCase{"i915.fdinfo", DrmClient{"i915", "0000:03:00.0", 8, gibibyte + gibibyte / 2}},
                      // Both of the card's memory regions.
                      DriverCase{"xe.fdinfo", DrmClient{"xe", "0000:04:00.0", 5, 4 * gibibyte}},
                      DriverCase{"i915_integrated.fdinfo", DrmClient{"i915", "0000:00:02.0", 3, std::nullopt}},
                      DriverCase{"plain_file.fdinfo", std::nullopt}),
    kv_test::RowName{});

struct LineCase {
    const char* name;
    const char* lines;  // after "drm-driver: amdgpu" and "drm-client-id: 1"
    // Empty means the lines gave no usable figure, while the client itself must still be read.
    std::optional<std::uint64_t> vram;
    friend void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }
};
class DrmFdinfoLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrmFdinfoLines, ReadTheFigureOrLeaveItOut) {
    // The two lines in front already make a valid client, so a row's outcome depends on its memory
    // lines alone.
    const auto client = read_drm_client(std::string("drm-driver:\tamdgpu\ndrm-client-id:\t1\n") + GetParam().lines);
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->vram, GetParam().vram);
}

// The limits are exact: 18014398509481984 KiB is 2^54 times 2^10, or 2^64 bytes, one more than
// fits, while 18446744073709551615 bytes just fits. A readable drm-memory-vram wins over the
// resident lines wherever it stands, so 9 KiB resident and 1 KiB legacy give 1024. An unreadable
// one gives way to them, and 3 KiB resident gives 3072. Distinct resident regions are added up,
// but a region written twice counts once.
INSTANTIATE_TEST_SUITE_P(
    Table, DrmFdinfoLines,
    ::testing::Values(
        LineCase{"bytes_without_unit", "drm-memory-vram:\t4096\n", 4096},
        LineCase{"mebibytes", "drm-memory-vram:\t3 MiB\n", 3 * mebibyte},
        LineCase{"gibibytes", "drm-memory-vram:\t2 GiB\n", 2 * gibibyte},
        LineCase{"carriage_returns", "drm-memory-vram:\t2 KiB\r\n", 2048},
        LineCase{"unknown_unit", "drm-memory-vram:\t2 kB\n", std::nullopt},
        LineCase{"not_a_number", "drm-memory-vram:\tlots KiB\n", std::nullopt},
        LineCase{"negative", "drm-memory-vram:\t-5 KiB\n", std::nullopt},
        LineCase{"empty", "drm-memory-vram:\n", std::nullopt},
        LineCase{"more_digits_than_64_bits", "drm-memory-vram:\t99999999999999999999\n", std::nullopt},
        LineCase{"overflows_in_bytes", "drm-memory-vram:\t18014398509481984 KiB\n", std::nullopt},
        LineCase{"largest_in_bytes", "drm-memory-vram:\t18446744073709551615\n", largest_u64},
        LineCase{"written_twice_first_counts", "drm-memory-vram:\t1 KiB\ndrm-memory-vram:\t9 KiB\n", 1024},
        LineCase{"legacy_key_before_resident", "drm-resident-vram:\t9 KiB\ndrm-memory-vram:\t1 KiB\n", 1024},
        LineCase{"overflowing_legacy_leaves_resident",
                 "drm-memory-vram:\t99999999999999999999\n"
                 "drm-resident-vram:\t3 KiB\n",
                 3072},
        LineCase{"resident_region_twice_once", "drm-resident-vram0:\t1 KiB\ndrm-resident-vram0:\t1 KiB\n", 1024},
        LineCase{"resident_regions_held_at_the_largest",
                 "drm-resident-vram0:\t18446744073709551615\ndrm-resident-vram1:\t1\n", largest_u64},
        LineCase{"regions_of_other_memory",
                 "drm-resident-system0:\t1 KiB\ndrm-resident-gtt:\t1 KiB\ndrm-resident-stolen-local0:\t1 KiB\n"
                 "drm-resident-vramx:\t1 KiB\ndrm-resident-local:\t1 KiB\ndrm-total-vram0:\t1 KiB\n",
                 std::nullopt}),
    kv_test::RowName{});

// Each text breaks one need: no driver line, no id line, an id that is not a number, a driver line
// without a name, and no text at all. A valid memory line does not make up for a missing driver or
// id.
TEST(DrmFdinfoClient, NeedsADriverAndANumericClientId) {
    EXPECT_FALSE(read_drm_client("drm-client-id:\t1\ndrm-memory-vram:\t1 KiB\n"));
    EXPECT_FALSE(read_drm_client("drm-driver:\tamdgpu\ndrm-memory-vram:\t1 KiB\n"));
    EXPECT_FALSE(read_drm_client("drm-driver:\tamdgpu\ndrm-client-id:\tx1\n"));
    EXPECT_FALSE(read_drm_client("drm-driver:\t\ndrm-client-id:\t1\n"));
    EXPECT_FALSE(read_drm_client(""));
}

TEST(DrmClientsVideoMemory, CountsEachClientOnce) {
    const std::vector<DrmClient> clients{
        {"amdgpu", "0000:03:00.0", 17, gibibyte},
        {"amdgpu", "0000:03:00.0", 17, gibibyte},  // the same descriptor in a child
        {"amdgpu", "0000:03:00.0", 18, 2 * gibibyte},
        {"amdgpu", "0000:03:00.0", 18, 3 * gibibyte},  // read again a moment later: the larger
        {"i915", "0000:00:02.0", 17, gibibyte / 2},    // the same id of another driver's card
        {"i915", "0000:00:02.0", 4, std::nullopt},
    };
    // Driver, card and id together tell clients apart. Client 17 of amdgpu counts once with 1 GiB,
    // client 18 with the larger 3 GiB, and client 17 of i915 adds its own half, 4.5 GiB in all.
    // The client without a figure adds nothing.
    EXPECT_EQ(drm_clients_video_memory(clients), gibibyte + 3 * gibibyte + gibibyte / 2);
    // With no figure from any client the total is absent too, not 0.
    EXPECT_EQ(drm_clients_video_memory({{"i915", "", 4, std::nullopt}}), std::nullopt);
    EXPECT_EQ(drm_clients_video_memory({}), std::nullopt);
    EXPECT_EQ(drm_clients_video_memory({{"xe", "", 1, 0}}), 0U) << "a client holding nothing is a sample";
    // Two different ids, so both count, and their sum is held at the largest value.
    EXPECT_EQ(drm_clients_video_memory({{"xe", "", 1, largest_u64}, {"xe", "", 2, largest_u64}}), largest_u64);
}

}  // namespace
}  // namespace kelvoranth::platform
