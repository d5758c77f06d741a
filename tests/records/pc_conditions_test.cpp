// Which hardware conditions of advice hold for which PC.
#include <gtest/gtest.h>

#include <limits>

#include "records/pc_conditions.h"
#include "support/row_name.h"

namespace kelvoranth::known_problems {
namespace {

using records::GpuSummary;
using records::PcSummary;

// The fourth value is fixed to true, so a PC on which nothing was found still counts as probed;
// never_probed bypasses this helper. The braces fill PcSummary by position, so a change to its
// field order affects every PC built here.
PcSummary probed_pc(std::vector<GpuSummary> gpus, std::optional<double> ram_gb = std::nullopt,
                    std::optional<std::uint32_t> os_build = std::nullopt, bool windows = true) {
    return PcSummary{std::move(gpus), ram_gb, os_build, true, windows};
}

// The NVIDIA adapter comes second, so a search that stops at the first GPU fails. Memory and build
// sit exactly on limits used in the rows: 16.0 meets both ram_at_least(16.0) and
// ram_at_most(16.0), but not ram_at_least(16.5).
const PcSummary gaming_pc =
    probed_pc({{"intel", "Intel(R) UHD Graphics 770"}, {"nvidia", "NVIDIA GeForce RTX 4060"}}, 16.0, 22631);
// Neither adapter carries a vendor word, so vendor("apple") has to fail although the first name
// contains Apple.
const PcSummary mac_like_pc = probed_pc({{std::nullopt, "Apple M2"}, {std::nullopt, "Some Other Adapter"}}, 8.0);
const PcSummary unknown_memory_pc = probed_pc({{"amd", "AMD Radeon RX 7800 XT"}});
const PcSummary linux_pc = probed_pc({{"amd", "AMD Radeon RX 7800 XT"}}, 32.0, std::nullopt, false);
const PcSummary never_probed{};
const PcSummary accented_pc = probed_pc({{std::nullopt, "ÉCRAN Grafik Ünit"}});
// Has no GPUs and no known memory, like never_probed, but it was probed on Windows, so
// windows_only(true) holds here and fails there.
const PcSummary empty_probe = probed_pc({}, std::nullopt, std::nullopt, true);

struct HoldsCase {
    std::string_view name;
    Condition condition;
    // Points at one of the constants above, which live until the program ends, so the row is still
    // valid when gtest runs it.
    const PcSummary* pc;
    bool holds;
};

class ConditionHolds : public ::testing::TestWithParam<HoldsCase> {};

TEST_P(ConditionHolds, JudgesTheSummary) {
    EXPECT_EQ(condition_holds(GetParam().condition, *GetParam().pc), GetParam().holds);
}

// The helpers pick the alternative by index because both memory limits hold a double, which the
// type alone could not tell apart. The indexes 0 to 5 have to follow the order of alternatives in
// Condition.
Condition vendor(std::string word) { return Condition{std::in_place_index<0>, std::move(word)}; }
Condition name_part(std::string part) { return Condition{std::in_place_index<1>, std::move(part)}; }
Condition ram_at_least(double gb) { return Condition{std::in_place_index<2>, gb}; }
Condition ram_at_most(double gb) { return Condition{std::in_place_index<3>, gb}; }
Condition build_at_least(std::uint32_t build) { return Condition{std::in_place_index<4>, build}; }
Condition windows_only(bool flag) { return Condition{std::in_place_index<5>, flag}; }

// An unknown value fails every limit: with no memory figure, even ram_at_most of the largest
// double is false. Vendor words compare case-sensitively, while name parts ignore case, also for
// letters outside ASCII.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionHolds,
    ::testing::Values(
        HoldsCase{"vendor_of_second_gpu", vendor("nvidia"), &gaming_pc, true},
        HoldsCase{"vendor_in_capitals_never", vendor("NVIDIA"), &gaming_pc, false},
        HoldsCase{"vendor_absent", vendor("amd"), &gaming_pc, false},
        HoldsCase{"apple_and_other_have_no_word", vendor("apple"), &mac_like_pc, false},
        HoldsCase{"other_word_never", vendor("other"), &mac_like_pc, false},
        HoldsCase{"vendor_without_gpus", vendor("intel"), &empty_probe, false},
        HoldsCase{"name_part_any_case", name_part("RTX"), &gaming_pc, true},
        HoldsCase{"name_part_missing", name_part("radeon"), &gaming_pc, false},
        HoldsCase{"name_part_unicode_lower", name_part("écran grafik ü"), &accented_pc, true},
        HoldsCase{"name_part_without_gpus", name_part("rtx"), &empty_probe, false},
        HoldsCase{"ram_at_most_inclusive", ram_at_most(16.0), &gaming_pc, true},
        HoldsCase{"ram_at_least_inclusive", ram_at_least(16.0), &gaming_pc, true},
        HoldsCase{"ram_at_least_above", ram_at_least(16.5), &gaming_pc, false},
        HoldsCase{"ram_unknown_at_least", ram_at_least(1.0), &unknown_memory_pc, false},
        HoldsCase{"ram_unknown_at_most", ram_at_most(std::numeric_limits<double>::max()), &unknown_memory_pc, false},
        HoldsCase{"build_equal", build_at_least(22631), &gaming_pc, true},
        HoldsCase{"build_below", build_at_least(22632), &gaming_pc, false},
        HoldsCase{"build_unknown", build_at_least(1), &linux_pc, false},
        HoldsCase{"windows_only_on_windows_probe", windows_only(true), &empty_probe, true},
        HoldsCase{"windows_only_payload_not_read", windows_only(false), &gaming_pc, true},
        HoldsCase{"windows_only_probed_elsewhere", windows_only(true), &linux_pc, false},
        HoldsCase{"never_probed_vendor", vendor("nvidia"), &never_probed, false},
        HoldsCase{"never_probed_windows_only", windows_only(true), &never_probed, false},
        HoldsCase{"never_probed_ram", ram_at_most(1e9), &never_probed, false}),
    kv_test::RowName{});

TEST(ConditionList, HoldsOnlyWhenEveryConditionHolds) {
    EXPECT_TRUE(conditions_hold({vendor("nvidia"), ram_at_least(8.0)}, gaming_pc));
    EXPECT_FALSE(conditions_hold({vendor("nvidia"), ram_at_least(32.0)}, gaming_pc));
    // An empty list has no condition that could fail, so it holds.
    EXPECT_TRUE(conditions_hold({}, gaming_pc));
}

TEST(ConditionText, NamesTheVariantAndItsValue) {
    EXPECT_EQ(condition_text(ram_at_most(16.0)), "RamGbAtMost(16.0)");
    EXPECT_EQ(condition_text(vendor("intel")), "GpuVendor(\"intel\")");
}

}  // namespace
}  // namespace kelvoranth::known_problems
