// The game's names in the trackers' texts: the stored lists, the rewriting,
// the left-out test and the list form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "net/portal/game_names.h"
#include "support/row_name.h"

namespace kelvoranth::net::portal {
namespace {

using Words = std::vector<std::string>;

// Pins down by exact results how stored words turn into plain text and how that text is applied to
// feed strings. The first tests read word tables directly, the table-driven ones send one string
// at a time through the replacement or the marker check, and the last one parses JSON and passes
// the value on as a pointer, so that null and wrongly typed values can be tried too. The order of
// the names counts as well as their spelling: longer forms stand before the shorter ones they
// contain.
TEST(GameNameLists, UnscrambleToTheWordsOurFeedsUse) {
    EXPECT_EQ(unscramble_words(GAME_NAME_WORDS),
              (Words{"Halcyon Drift: Definitive Edition", "Halcyon Drift Remastered", "Halcyon Drift II",
                     "Halcyon Drift", "HALCYON DRIFT", "Halcyon", "HDrift", "HDDE"}));
    EXPECT_EQ(unscramble_words(GAME_NAME_MARKERS), (Words{"leakedbuild", "romdump", "assetrip"}));
    EXPECT_EQ(unscramble_words(FIGURES_KEY), (Words{"bench"}));
}

TEST(GameNameLists, BytesFromOneTwentyEightOnBecomeTwoByteCharacters) {
    // Each stored byte is combined with the constant 0x5a.
    constexpr unsigned char latin[] = {0x5a ^ 0x41, 0x5a ^ 0xe9, 0x5a ^ 0xff};
    // Both entries point at the same bytes and differ only in length. A length of 0 gives an empty
    // string that keeps its place in the list.
    const StoredWord table[] = {{latin, 3}, {latin, 0}};
    EXPECT_EQ(unscramble_words(table), (Words{"A\xc3\xa9\xc3\xbf", ""}));
}

struct TextCase {
    std::string name;
    std::string text;
    std::string expected;
};

class ReplaceGameNames : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReplaceGameNames, RewritesAsTheTablesSay) {
    EXPECT_EQ(replace_game_names(GetParam().text), GetParam().expected);
}

// A match needs no word boundary, hence "the gameic". The clean-up also runs when no name was
// found: "the game PC" gains its "on", and so does "HDrift PC build" once the name is replaced.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceGameNames,
    ::testing::Values(TextCase{"no_name_still_cleaned", "the game PC", "the game on PC"},
                      TextCase{"no_name_unchanged", "  A racing project  ", "  A racing project  "},
                      TextCase{"empty", "", ""}, TextCase{"possessive", "Halcyon Drift's engine", "the game's engine"},
                      TextCase{"longest_form_first", "Halcyon Drift II runs", "the game runs"},
                      TextCase{"port_tail", "A native PC port of Halcyon Drift", "A native PC port"},
                      TextCase{"name_then_pc", "HDrift PC build", "the game on PC build"},
                      TextCase{"every_occurrence", "HDDE and HDDE's mods", "the game and the game's mods"},
                      TextCase{"case_matters", "halcyon drift", "halcyon drift"},
                      TextCase{"shorter_name_inside", "Halcyonic", "the gameic"}),
    kv_test::RowName{});

struct MentionCase {
    std::string name;
    std::string text;
    bool expected;
};

class MentionsGameName : public ::testing::TestWithParam<MentionCase> {};

TEST_P(MentionsGameName, FindsAMarkerWhateverItsCaseAndSeparators) {
    EXPECT_EQ(mentions_game_name(GetParam().text), GetParam().expected);
}

// Hyphens, dots, underscores and spaces are skipped, so "Asset.Rip_" matches. A tab or a non-ASCII
// letter stays in the text and separates the two halves of a marker.
INSTANTIATE_TEST_SUITE_P(Texts, MentionsGameName,
                         ::testing::Values(MentionCase{"plain", "owner/romdump", true},
                                           MentionCase{"capitals_and_hyphens", "owner/ROM-DUMP-tools", true},
                                           MentionCase{"dots_underscores_spaces", "Asset.Rip_ The Game", true},
                                           MentionCase{"unicode_capitals", "LEAKED\xc3\x9f BUILD", false},
                                           MentionCase{"other_white_space_stays", "rom\tdump", false},
                                           MentionCase{"none", "owner/racer", false}, MentionCase{"empty", "", false}),
                         kv_test::RowName{});

TEST(ReplaceGameNamesInList, KeepsTrimmedRewrittenStringsOnly) {
    const auto list_of = [](std::string_view text) {
        json::ReadResult<json::Value> value = json::parse_text(text);
        EXPECT_TRUE(value) << text;
        // A failed parse is passed on as null, so it is reported above without reading an empty
        // result.
        return replace_game_names_in_list(value ? &*value : nullptr);
    };
    EXPECT_EQ(list_of(R"(["   ", "", 4])"), Words{});
    EXPECT_EQ(list_of(R"([" Runs Halcyon Drift well ", null, "fast"])"), (Words{"Runs the game well", "fast"}));
    for (const std::string_view other : {"null", R"("text")", "{}", "12"}) EXPECT_EQ(list_of(other), Words{}) << other;
    EXPECT_EQ(replace_game_names_in_list(nullptr), Words{});
}

}  // namespace
}  // namespace kelvoranth::net::portal
