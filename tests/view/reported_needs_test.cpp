// The memory figures read from a project's free texts: one table of texts and
// the figures they give, the largest-figure fold across texts, the commit
// comparison and the per-project cache.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/row_name.h"
#include "view/reported_needs.h"

namespace kelvoranth::view {
namespace {

records::Project with_texts(std::string summary, std::vector<std::string> highlights = {},
                            std::vector<std::string> blockers = {}) {
    records::Project project;
    project.repo = "owner/demo";
    project.summary = std::move(summary);
    project.highlights = std::move(highlights);
    project.blockers = std::move(blockers);
    return project;
}

struct NeedsCase {
    const char* text;
    std::optional<double> ram, vram, commit;
};

class ReportedNeedsTable : public ::testing::TestWithParam<NeedsCase> {};

TEST_P(ReportedNeedsTable, GivesTheFiguresOfTheText) {
    const NeedsCase& c = GetParam();
    const ReportedNeeds needs = parse_reported_needs(with_texts(c.text));
    EXPECT_EQ(needs.ram_gb, c.ram) << c.text;
    EXPECT_EQ(needs.vram_gb, c.vram) << c.text;
    EXPECT_EQ(needs.commit_gb, c.commit) << c.text;
}

constexpr std::optional<double> none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Texts, ReportedNeedsTable,
    ::testing::Values(NeedsCase{"Uses about 10.5 GB of VRAM.", none, 10.5, none},
                      NeedsCase{"8GB VRAM", none, 8.0, none}, NeedsCase{"16 GB of memory", 16.0, none, none},
                      // Ranges take their upper end; "to" needs its space.
                      NeedsCase{"6-8 GB VRAM", none, 8.0, none}, NeedsCase{"6 \u2013 8 GB VRAM", none, 8.0, none},
                      NeedsCase{"6 to 8 GB VRAM", none, 8.0, none}, NeedsCase{"6 to8 GB VRAM", none, none, none},
                      // Test-machine descriptions count only from their usage verb on.
                      NeedsCase{"Tested on a Ryzen 7 with 32 GB RAM", none, none, none},
                      NeedsCase{"On my test PC it uses 12 GB of RAM", 12.0, none, none},
                      NeedsCase{"Test rig: 64 GB RAM, the build uses 9 GB of RAM", 9.0, none, none},
                      // Products, parts and recommendations are not the memory used.
                      NeedsCase{"16 GB RAM recommended", none, none, none},
                      NeedsCase{"an 8 GB VRAM card", none, none, none}, NeedsCase{"16 GB RAM stick", none, none, none},
                      NeedsCase{"needs 8 GB VRAM; a 16 GB VRAM card is recommended", none, 8.0, none},
                      // Bounds and rounding.
                      NeedsCase{"0 GB of RAM", none, none, none}, NeedsCase{"2048 GB of RAM", none, none, none},
                      NeedsCase{"1024 GB RAM", 1024.0, none, none}, NeedsCase{"3.25 GB of RAM", 3.3, none, none},
                      // A number starts only at a word start not after ".".
                      NeedsCase{"x16 GB VRAM", none, none, none}, NeedsCase{".5 GB VRAM", none, none, none},
                      // The unit must follow the number and the phrase the unit.
                      NeedsCase{"Peak commit 20 GB", none, none, none},
                      NeedsCase{"20 GB commit charge", none, none, 20.0},
                      NeedsCase{"uses 4 GiB of dedicated video memory", none, 4.0, none},
                      // Clauses: a sentence end needs white space after it, so versions stay whole.
                      NeedsCase{"v1.2 needs 6 GB RAM. Then 7 GB VRAM!", 6.0, 7.0, none},
                      // Full Unicode lower-casing: capitals and a non-ASCII word before the figure.
                      NeedsCase{"GRÖSSE: USES 12 GB OF VRAM", none, 12.0, none},
                      NeedsCase{"İstanbul build uses 5 GB RAM", 5.0, none, none}),
    kv_test::RowName{});

TEST(ReportedNeeds, EachKindKeepsItsLargestFigureAcrossTheTexts) {
    const ReportedNeeds needs =
        parse_reported_needs(with_texts("12 GB VRAM and 8 GB RAM", {"uses 10 GB RAM"}, {"14 GB VRAM at peak"}));
    EXPECT_EQ(needs.vram_gb, 14.0);
    EXPECT_EQ(needs.ram_gb, 10.0);
    EXPECT_EQ(needs.commit_gb, none);
}

TEST(ReportedNeeds, CommitIsShortWhenTheFigurePlusFourExceedsTheLimit) {
    const ReportedNeeds needs = parse_reported_needs(with_texts("20 GB commit charge"));
    EXPECT_EQ(commit_short(needs, 23.9), true);
    EXPECT_EQ(commit_short(needs, 24.0), false);
    EXPECT_EQ(commit_short(needs, none), none);
    EXPECT_EQ(commit_short(ReportedNeeds{}, 8.0), none);
}

TEST(ReportedNeeds, TextsAreParsedOnlyWhenTheyChange) {
    ReportedNeedsCache cache;
    records::Project project = with_texts("uses 6 GB RAM");
    EXPECT_EQ(cache.reported_needs(project).ram_gb, 6.0);
    EXPECT_EQ(cache.reported_needs(project).ram_gb, 6.0);
    EXPECT_EQ(cache.parses(), 1u);
    project.highlights = {"uses 9 GB RAM"};
    EXPECT_EQ(cache.reported_needs(project).ram_gb, 9.0);
    EXPECT_EQ(cache.parses(), 2u);
    // The separator byte keeps "a" + "bc" apart from "ab" + "c".
    EXPECT_NE(needs_fingerprint(with_texts("a", {"bc"})), needs_fingerprint(with_texts("ab", {"c"})));
}

}  // namespace
}  // namespace kelvoranth::view
