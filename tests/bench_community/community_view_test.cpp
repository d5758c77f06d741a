// The community comparison on the fixture aggregate: which buckets the
// player's settings let through and which one a class keeps, the borrowed
// build, the order of rows and classes, and the player's class by model or
// tier; the answer without an aggregate.
#include "bench/community/community_view.h"

#include <gtest/gtest.h>

#include "community_fixture.h"
#include "support/row_name.h"

namespace kelvoranth::bench {
namespace {

using testing::fixture_aggregate;

// "status your_class matched yours", then each class as "gpu: rows" with
// each row as its build and bucket number, the player's build starred.
std::string summary(const CommunityView& view) {
    // An absent value prints as "-", so "ready - - -" is a loaded aggregate with no class, no
    // match and no index for the player.
    std::string out = view.status + " " + view.your_class.value_or("-") + " " + view.matched.value_or("-") + " " +
                      (view.yours ? std::to_string(*view.yours) : "-");
    for (const answers::ComparisonClass& group : view.classes) {
        out += " | " + group.gpu + ":";
        // A row reads as "*git:bbb#10" when it is the player's build and its bucket has 10.0
        // hours. Missing hours print as 0, a number none of the expected texts use.
        for (const answers::ComparisonRow& row : group.rows)
            out += " " + std::string(row.yours ? "*" : "") + row.build + "#" +
                   std::to_string(static_cast<int>(row.bucket.hours.value_or(0)));
    }
    return out;
}

// Owner/game for a player without a kept session or build.
constexpr std::string_view plain_classes =
    " | RTX 4070 class: git:aaa#2 git:bbb#10 git:ccc#15 | Mid tier: git:ccc#16 git:bbb#12 | RX 580 class: git:aaa#6"
    " | GTX 1660 Super class: git:aaa#8 | Entry tier: git:bbb#14 | Old tier: git:ccc#19 | RTX 3060 class: git:bbb#13";

// An empty `build` or `card` means that the player has none, and an empty `player` leaves each
// launch setting unknown. `expected` is the exact text `summary` gives, so a change in its format
// touches each row of the tables.
struct ViewCase {
    std::string_view name;
    std::string_view project;
    std::optional<std::string> build;
    std::optional<std::string> card;
    PlayerCfg player;
    std::string expected;
};

class CommunityViewTable : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CommunityViewTable, ShowsTheFittingBucketsInOrder) {
    const ViewCase& row = GetParam();
    // The view takes a pointer because the aggregate may be absent. Comparing one text checks the
    // order of classes and rows together with the chosen buckets.
    const CommunityView view = community_view(&fixture_aggregate(), row.project, row.build, row.card, row.player);
    EXPECT_EQ(summary(view), row.expected);
}

constexpr std::string_view game = "owner/game";
const std::string plain = "ready - - -" + std::string(plain_classes);

// The four places of PlayerCfg are up, runner, rt and frame generation. The RTX 4070 class shows
// how they choose a bucket for git:aaa: number 2 with nothing known, number 4 for "fsr" alone,
// number 1 once ray tracing is also on. A runner or frame generation is strict instead: "wine"
// leaves only bucket 9, and frame generation only bucket 7, in a class that otherwise shows bucket
// 8.
INSTANTIATE_TEST_SUITE_P(
    Settings, CommunityViewTable,
    ::testing::Values(
        // Linux and macOS buckets never show; false frame generation counts as none.
        ViewCase{"no_session", game, {}, {}, {}, plain},
        ViewCase{"frame_generation_off", game, {}, {}, PlayerCfg{{}, {}, {}, false}, plain},
        ViewCase{"rt_match_beats_up_match_with_fewer_players",
                 game,
                 {},
                 {},
                 PlayerCfg{"fsr", {}, true, {}},
                 "ready - - - | Mid tier: git:ccc#16 git:bbb#12 | RTX 4070 class: git:bbb#10 git:ccc#15 git:aaa#1"
                 " | RX 580 class: git:aaa#6 | GTX 1660 Super class: git:aaa#8 | Entry tier: git:bbb#14"
                 " | Old tier: git:ccc#19 | RTX 3060 class: git:bbb#13"},
        ViewCase{"up_match_beats_more_players",
                 game,
                 {},
                 {},
                 PlayerCfg{"fsr", {}, {}, {}},
                 "ready - - - | RTX 4070 class: git:bbb#10 git:ccc#15 git:aaa#4 | Mid tier: git:ccc#16 git:bbb#12"
                 " | RX 580 class: git:aaa#6 | GTX 1660 Super class: git:aaa#8 | Entry tier: git:bbb#14"
                 " | Old tier: git:ccc#19 | RTX 3060 class: git:bbb#13"},
        ViewCase{
            "runner_only_its_own", game, {}, {}, PlayerCfg{{}, "wine", {}, {}}, "ready - - - | Arc A770 class: git:aaa#9"},
        ViewCase{"frame_generation_only_its_own",
                 game,
                 {},
                 {},
                 PlayerCfg{{}, {}, {}, true},
                 "ready - - - | GTX 1660 Super class: git:aaa#7"}),
    kv_test::RowName{});

// The player's build moves to the front of the classes that have it while the other rows keep
// their order: in the RTX 4070 class git:bbb goes from second to first, ahead of git:aaa and
// git:ccc. A build the project lacks is borrowed from another one. Projects other/one and
// other/two both hold git:lent, as buckets 18 and 20, and 18 is the one shown. An unknown project
// has no rows of its own, so a borrowed build is all it can show.
INSTANTIATE_TEST_SUITE_P(
    Builds, CommunityViewTable,
    ::testing::Values(
        ViewCase{"yours_first_in_every_class",
                 game,
                 "git:bbb",
                 {},
                 {},
                 "ready - - - | RTX 4070 class: *git:bbb#10 git:aaa#2 git:ccc#15 | Mid tier: *git:bbb#12 git:ccc#16"
                 " | RX 580 class: git:aaa#6 | GTX 1660 Super class: git:aaa#8 | Entry tier: *git:bbb#14"
                 " | Old tier: git:ccc#19 | RTX 3060 class: *git:bbb#13"},
        ViewCase{"lent_by_the_first_project",
                 game,
                 "git:lent",
                 {},
                 {},
                 "ready - - - | RTX 4070 class: *git:lent#18 git:aaa#2 git:bbb#10 git:ccc#15"
                 " | Mid tier: git:ccc#16 git:bbb#12 | RX 580 class: git:aaa#6 | GTX 1660 Super class: git:aaa#8"
                 " | Entry tier: git:bbb#14 | Old tier: git:ccc#19 | RTX 3060 class: git:bbb#13"},
        ViewCase{"unknown_project", "nobody/none", {}, {}, {}, "ready - - -"},
        ViewCase{
            "unknown_project_lent_build", "nobody/none", "git:only2", {}, {}, "ready - - - | RX 580 class: *git:only2#21"}),
    kv_test::RowName{});

// The last number is the place of the matched class in the list, from 0. The RX 580 has its own
// class at 2, but that one holds only the "none" level, so the Mid tier at 1 is matched instead.
// For the RTX 3060 the tier is no better, so its model class at 6 stays. The GTX 1060 has no model
// class and falls to the Old tier at 5. The Arc A770 keeps its class text but matches nothing,
// because its only bucket needs the "wine" runner.
INSTANTIATE_TEST_SUITE_P(
    YourClass, CommunityViewTable,
    ::testing::Values(ViewCase{"model_with_data",
                               game,
                               {},
                               "NVIDIA GeForce RTX 4070",
                               {},
                               "ready RTX 4070 class model 0" + std::string(plain_classes)},
                      ViewCase{"model_only_none_tier_has_data",
                               game,
                               {},
                               "Radeon RX 580 Series",
                               {},
                               "ready RX 580 class tier 1" + std::string(plain_classes)},
                      ViewCase{"model_and_tier_only_none",
                               game,
                               {},
                               "NVIDIA GeForce RTX 3060",
                               {},
                               "ready RTX 3060 class model 6" + std::string(plain_classes)},
                      ViewCase{"no_model_class_tier_only_none",
                               game,
                               {},
                               "NVIDIA GeForce GTX 1060",
                               {},
                               "ready GTX 1060 class tier 5" + std::string(plain_classes)},
                      ViewCase{"tier_key_differs_in_case",
                               game,
                               {},
                               "NVIDIA GeForce GTX 1070",
                               {},
                               "ready GTX 1070 class - -" + std::string(plain_classes)},
                      ViewCase{"class_left_out_by_settings",
                               game,
                               {},
                               "Intel(R) Arc(TM) A770 Graphics",
                               {},
                               "ready Arc A770 class - -" + std::string(plain_classes)},
                      ViewCase{"empty_level_counts_as_data",
                               "other/one",
                               {},
                               "GeForce RTX 2070",
                               {},
                               "ready RTX 2070 class model 0 | RTX 2070 class: git:one#22 | RTX 4070 class: git:lent#18"
                               " | Upper tier: git:one#23"}),
    kv_test::RowName{});

TEST(CommunityView, WithoutAnAggregateItIsMissingWithTheDefaultThresholdAndTheCardsClass) {
    // With a null aggregate the project and build have nothing to look up, but the class text
    // comes from the card's name alone and is still given.
    const CommunityView missing = community_view(nullptr, game, "git:aaa", "NVIDIA GeForce RTX 4070", {});
    EXPECT_EQ(summary(missing), "missing RTX 4070 class - -");
    // `fetching` is false here although the act reports true in the same state, so the view does
    // not know about a running refresh.
    EXPECT_EQ(json::to_text(community_view_to_value(missing)),
              R"({"classes":[],"fetching":false,"generated":null,"matched":null,)"
              R"("status":"missing","threshold":{"accounts":5,"early":2,"pcs":3},)"
              R"("your_class":"RTX 4070 class","yours":null})");
    EXPECT_EQ(summary(community_view(nullptr, game, {}, {}, {})), "missing - - -");
}

TEST(CommunityView, ReadyCopiesTheGenerationAndThresholdAndTheRowsFigures) {
    // In this project git:lent has bucket 20, not the 18 that others borrow: a project's own
    // bucket comes before a loan.
    const CommunityView ready = community_view(&fixture_aggregate(), "other/two", {}, {}, {});
    EXPECT_EQ(ready.generated, "2026-12-01");
    // The fields stand in the order early, accounts, pcs, while the JSON below lists accounts
    // first.
    EXPECT_EQ(ready.threshold, (answers::ComparisonThreshold{1, 4, 2}));
    const std::string text = json::to_text(community_view_to_value(ready));
    // The expected start closes the first class after one row and leaves open what follows, so
    // classes added after it would not fail this check.
    EXPECT_TRUE(text.starts_with(
        R"({"classes":[{"gpu":"RTX 4070 class","rows":[{"build":"git:lent","cfg":{"fg":null,"os":null,"rt":null,)"
        R"("run":null,"up":null},"crashes_per_hour":null,"fps":null,"gpu":"RTX 4070 class","hours":20.0,"kp":null,)"
        R"("level":"full","mem":null,"n":99,"pcs":49,"tel":null,"yours":false}]})"))
        << text;
    EXPECT_TRUE(text.ends_with(R"("fetching":false,"generated":"2026-12-01","matched":null,"status":"ready",)"
                               R"("threshold":{"accounts":4,"early":1,"pcs":2},"your_class":null,"yours":null})"))
        << text;
}

}  // namespace
}  // namespace kelvoranth::bench
