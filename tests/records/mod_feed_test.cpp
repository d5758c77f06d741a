// Feed entries: the reading, the listing tests, and the repository slugs the
// duplicate test compares.
#include "records/mod_feed.h"

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::mod_catalog {
namespace {

using records::testing::tree;

// The slash at the end belongs to the prefix, so that removing it from a link leaves owner/name
// directly.
constexpr std::string_view host = "https://github.com/";

// The value is JSON text, and a success is compared as the whole entry written back, so a default
// that changed would show up.
struct FeedReadCase {
    std::string_view name;
    std::string_view value;
    std::string_view expected;  // compact text of the entry, or the error text
};

class FeedEntryRead : public ::testing::TestWithParam<FeedReadCase> {};

// from_value works on an already parsed value, which is why these error texts name no line or
// column.
TEST_P(FeedEntryRead, ReadsOrFails) {
    EXPECT_EQ(records::testing::outcome(FeedEntry::from_value(tree(GetParam().value))), GetParam().expected);
}

// The entry as it looks when all but the two required members take their defaults: text becomes
// empty, optional members null and lists empty. Several rows share it, because each of them must
// come to the same result.
constexpr std::string_view only_id_and_name =
    R"({"id":"a","name":"A","summary":null,"kind":"","category":"","targets":[],"status":"","license":null,)"
    R"("version":null,"repo":null,"mirror":null,"trust":null,"thumbnail":null,"artifacts":[]})";

// A null is accepted only where the member is optional: summary may be null, but kind and
// artifacts may not, though both may be left out. In array form the members go by position; two
// are enough and fifteen are too many, while the message for a short array names the full count of
// 14. One bad artifact fails the whole entry.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FeedEntryRead,
    ::testing::Values(
        FeedReadCase{"only_id_and_name", R"({"id":"a","name":"A"})", only_id_and_name},
        FeedReadCase{"null_summary_as_missing", R"({"id":"a","name":"A","summary":null})", only_id_and_name},
        FeedReadCase{"unknown_member_ignored", R"({"id":"a","name":"A","extra":[1,2,{"x":null}]})", only_id_and_name},
        FeedReadCase{"array_of_two", R"(["a","A"])", only_id_and_name},
        FeedReadCase{"array_of_one", R"(["a"])", "invalid length 1, expected struct FeedEntry with 14 elements"},
        FeedReadCase{"array_of_fifteen", R"(["a","A",null,"","",[],"",null,null,null,null,null,null,[],1])",
                     "invalid length 15, expected fewer elements in array"},
        FeedReadCase{"missing_id", R"({"name":"A"})", "missing field `id`"},
        FeedReadCase{"missing_name", R"({"id":"a"})", "missing field `name`"},
        FeedReadCase{"null_kind", R"({"id":"a","name":"A","kind":null})", "invalid type: null, expected a string"},
        FeedReadCase{"null_artifacts", R"({"id":"a","name":"A","artifacts":null})",
                     "invalid type: null, expected a sequence"},
        FeedReadCase{"target_not_a_string", R"({"id":"a","name":"A","targets":["pc",1]})",
                     "invalid type: integer `1`, expected a string"},
        FeedReadCase{"bad_artifact_fails_entry", R"({"id":"a","name":"A","artifacts":[{"size":-1}]})",
                     "invalid value: integer `-1`, expected u64"},
        FeedReadCase{"string_entry", R"("a")", "invalid type: string \"a\", expected struct FeedEntry"},
        FeedReadCase{"number_entry", "5", "invalid type: integer `5`, expected struct FeedEntry"}),
    [](const auto& row) { return std::string(row.param.name); });

// The presence of an artifact selects delivery by files, and an entry without one is delivered as
// source.
TEST(FeedEntryRead, DeliveryAndSizeFollowTheFirstArtifact) {
    const FeedEntry files = *FeedEntry::from_value(tree(R"({"id":"a","name":"A","artifacts":[{"size":9},{"size":4}]})"));
    EXPECT_EQ(files.delivery(), Delivery::files);
    // The size is that of the first artifact, 9, and not the sum of 13.
    EXPECT_EQ(files.size(), 9U);
    const FeedEntry unsized = *FeedEntry::from_value(tree(R"({"id":"a","name":"A","artifacts":[{},{"size":4}]})"));
    // When the first artifact has no size the answer is 0; the 4 of the second is not used in its
    // place.
    EXPECT_EQ(unsized.size(), 0U);
    const FeedEntry source = *FeedEntry::from_value(tree(R"({"id":"a","name":"A"})"));
    EXPECT_EQ(source.delivery(), Delivery::source);
    EXPECT_EQ(source.size(), 0U);
}

// A feed entry that passes every listing test, with one member replaced.
json::Value listable_with(std::string_view key, json::Value value) {
    // This base must itself pass every test, or a row expecting false could fail for a reason
    // other than the one it names.
    json::Value entry = tree(R"({"id":"mod","name":"Mod","status":"verified","trust":"B","targets":["pc"],)"
                             R"("kind":"mod","repo":"https://github.com/Someone/New-Mod"})");
    // if_object gives a pointer to the members inside entry, so the changes below reach the value
    // that is returned.
    json::Object& members = *entry.if_object();
    // A leading minus with a null value asks for removal: "-trust" erases trust. A null under a
    // plain key, such as kind, is stored as null, which is a different case for the reader. The
    // empty key changes nothing.
    if (value.is_null() && key.starts_with('-'))
        members.erase(std::string(key.substr(1)));
    else if (!key.empty())
        members.insert_or_assign(std::string(key), std::move(value));
    return entry;
}

// A raw feed value and whether it should come through the listing.
struct ListingCase {
    std::string_view name;
    json::Value value;
    bool listed;
};

class FeedEntryListing : public ::testing::TestWithParam<ListingCase> {};

// Reading and judging happen in one call, so an entry that cannot be read simply gives nothing,
// like one that is refused.
TEST_P(FeedEntryListing, ListsOnlyEntriesThatPassEveryTest) {
    // Two separate lists feed the duplicate test: the projects already listed, the runtime among
    // them, and the repositories of the curated index.
    const std::vector<std::string> listed_slugs{"owner/quastel", "owner/listed-game"};
    const std::vector<std::string> index_slugs{"dana/fast-saves"};
    // Kept so that the last check can show that the call left the caller's value as it was.
    const json::Value before = GetParam().value;
    const auto listed = listable_feed_entry(GetParam().value, listed_slugs, index_slugs, host);
    EXPECT_EQ(listed.has_value(), GetParam().listed);
    EXPECT_EQ(GetParam().value, before);
}

// The texts are compared exactly: Verified, trust a and target PC are all refused. Trust must be a
// single accepted letter, so AB fails and E is outside the range. One accepted target among
// several is enough. A missing kind passes, but a null kind makes the entry unreadable. A name of
// spaces is refused while an id of one space is not, as only the name is trimmed before the test.
INSTANTIATE_TEST_SUITE_P(
    Tests, FeedEntryListing,
    ::testing::Values(
        ListingCase{"passes_every_test", listable_with("", {}), true},
        ListingCase{"only_id_and_name", tree(R"({"id":"a","name":"A"})"), false},
        ListingCase{"unreadable", listable_with("kind", json::Value()), false},
        ListingCase{"string_value", tree(R"("mod")"), false}, ListingCase{"empty_id", listable_with("id", ""), false},
        ListingCase{"space_id_passes", listable_with("id", " "), true},
        ListingCase{"name_of_spaces", listable_with("name", " \u2003 "), false},
        ListingCase{"status_case_differs", listable_with("status", "Verified"), false},
        ListingCase{"trust_lower_case", listable_with("trust", "a"), false},
        ListingCase{"trust_two_letters", listable_with("trust", "AB"), false},
        ListingCase{"trust_e", listable_with("trust", "E"), false},
        ListingCase{"trust_c", listable_with("trust", "C"), true},
        ListingCase{"trust_missing", listable_with("-trust", json::Value()), false},
        ListingCase{"targets_only_upper_pc", listable_with("targets", tree(R"(["PC"])")), false},
        ListingCase{"targets_with_pc_port", listable_with("targets", tree(R"(["console","pc-port"])")), true},
        ListingCase{"kind_research", listable_with("kind", "research"), false},
        ListingCase{"kind_port", listable_with("kind", "port"), false},
        ListingCase{"kind_missing_passes", listable_with("-kind", json::Value()), true},
        ListingCase{"repo_of_listed_project", listable_with("repo", "https://github.com/owner/listed-game.git/"), false},
        ListingCase{"repo_differing_only_in_case", listable_with("repo", "https://github.com/Owner/Listed-Game"), true},
        ListingCase{"repo_of_runtime", listable_with("repo", "owner/quastel"), false},
        ListingCase{"repo_of_curated_entry", listable_with("repo", "https://github.com/dana/fast-saves"), false},
        ListingCase{"same_repo_on_other_host", listable_with("repo", "https://gitlab.example/owner/listed-game"), true},
        ListingCase{"repo_missing", listable_with("-repo", json::Value()), true}),
    [](const auto& row) { return std::string(row.param.name); });

// A link as it might be written in an entry, and the owner/name it should come down to.
struct SlugCase {
    std::string_view name;
    std::string_view link;
    // nullopt when the link does not name exactly one repository on the given host; the duplicate
    // test then has nothing to compare.
    std::optional<std::string> slug;
};

class RepoSlug : public ::testing::TestWithParam<SlugCase> {};

// Letter case is kept in the result, and that is why a repository differing only in case passes
// the duplicate test above.
TEST_P(RepoSlug, GivesOwnerAndNameOrNothing) { EXPECT_EQ(repo_slug(GetParam().link, host), GetParam().slug); }

// The order of the steps shows in the rows. White space goes first, then the slashes at the end,
// then each .git at the end, and the slashes are not looked at again. So Name.git/ becomes Name,
// but name/.git leaves name/ with an empty third part and gives nothing. What remains must be two
// filled parts without a colon, which rejects c:/game and links to other hosts. The prefix itself
// is matched with its letter case.
INSTANTIATE_TEST_SUITE_P(
    Links, RepoSlug,
    ::testing::Values(SlugCase{"web_link", "https://github.com/Owner/Game", "Owner/Game"},
                      SlugCase{"trimmed_and_stripped", " \thttps://github.com/Owner/Game.git// \n", "Owner/Game"},
                      SlugCase{"git_then_slash_both_go", "https://github.com/Owner/Name.git/", "Owner/Name"},
                      SlugCase{"slash_then_git_keeps_a_slash", "https://github.com/owner/name/.git", std::nullopt},
                      SlugCase{"every_trailing_git", "https://github.com/o/g.git.git", "o/g"},
                      SlugCase{"bare_owner_name", " Owner/Game\u3000", "Owner/Game"},
                      SlugCase{"letter_case_kept", "\u00C5ngstr\u00F6m/\u00C9X", "\u00C5ngstr\u00F6m/\u00C9X"},
                      SlugCase{"prefix_case_differs", "HTTPS://github.com/owner/game", std::nullopt},
                      SlugCase{"word_then_slash", "word/", std::nullopt},
                      SlugCase{"other_host", "https://gitlab.example/owner/game", std::nullopt},
                      SlugCase{"deeper_path", "https://github.com/owner/game/tree/main", std::nullopt},
                      SlugCase{"scheme_without_host_prefix", "git@github.com:owner/game", std::nullopt},
                      SlugCase{"colon_in_owner", "c:/game", std::nullopt},
                      SlugCase{"one_part", "https://github.com/owner", std::nullopt},
                      SlugCase{"empty_owner", "/game", std::nullopt}, SlugCase{"empty", "", std::nullopt},
                      SlugCase{"double_slash", "owner//game", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::mod_catalog
