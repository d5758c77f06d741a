// The rows of the catalogue answer as tables: which index and feed entries
// give a row, and what each member of a row becomes.
#include "mods/catalog/rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mods/catalog/documents.h"

namespace kelvoranth::mod_catalog {
namespace {

// The text must be valid JSON, as the result is dereferenced without a check. A bare number or
// string is fine, which lets a case pass an entry that is no object.
json::Value tree(std::string_view text) { return *json::parse_text(text); }

// Left at its defaults, unlike the hosts in the cache tests, whose index and feed addresses point
// at the loopback host.
const net::ServiceHosts hosts;
// Icon addresses are built from this one: `index.json` gives way to `mods/<id>/icon.png` in the
// same folder.
constexpr std::string_view index_url = "https://cat.example.test/Qvn-mods/index.json";

// Both runtimes take `pack`, and only `a` takes `quastel-dll`. An entry without a runtimes list
// thus gets `a` and `b` for the first kind, `a` for the second and none for `x`.
std::vector<Runtime> index_runtimes() {
    const auto index = parse_index(R"({"schema":1,"runtimes":[)"
                                   R"({"id":"a","kinds":{"quastel-dll":{},"pack":{}}},)"
                                   R"({"id":"b","kinds":{"pack":{}}}]})");
    // The document above is fixed and valid, so the index is used without a check; an edit that
    // `parse_index` refuses would break every case that asks for the runtimes.
    return index->runtimes;
}

// The members a case is about, as "member=value" joined by spaces; "none"
// when the entry gives no row.
std::string catalogue_row(std::string_view entry, std::vector<std::string> installed = {}) {
    // The last argument is the address the index came from, not the entry's own; it matters only
    // to the icon.
    const std::optional<CatalogRow> row = entry_row(tree(entry), index_runtimes(), installed, index_url);
    if (!row) return "none";
    return "runtimes=" + json::write_compact(row->runtimes) + " installed=" + (row->installed ? "yes" : "no") +
           " icon=" + row->icon.value_or("null") + " delivery=" + row->delivery + " size=" + std::to_string(row->size) +
           " source=" + row->source.value_or("null");
}

// `installed` holds the names of files the player has. It stands last with a default so that cases
// which do not concern it can leave it out.
struct EntryCase {
    std::string_view name;
    std::string_view entry;
    std::string_view expected;
    std::vector<std::string> installed = {};
};

class CatalogueRow : public ::testing::TestWithParam<EntryCase> {};

// The whole summary is compared, so a rule that also disturbs another member fails the case.
TEST_P(CatalogueRow, FollowsTheEntryRules) {
    EXPECT_EQ(catalogue_row(GetParam().entry, GetParam().installed), GetParam().expected);
}

// Also the expected result where an optional member is refused: a bad icon name or source address
// becomes null and the row itself stays. Only an entry that is no object, or has a missing or
// blank id or name, is shown to give "none".
constexpr std::string_view plain_row = "runtimes=[] installed=no icon=null delivery=files size=0 source=null";

INSTANTIATE_TEST_SUITE_P(
    Entries, CatalogueRow,
    ::testing::Values(
        EntryCase{"plain", R"({"id":"m","name":"M","kind":"x"})", plain_row},
        EntryCase{"empty_id", R"({"id":"","name":"M","kind":"x"})", "none"},
        EntryCase{"name_of_spaces", R"({"id":"m","name":" \u3000 ","kind":"x"})", "none"},
        EntryCase{"number", "7", "none"}, EntryCase{"string", R"("m")", "none"},
        EntryCase{"without_id", R"({"name":"M","kind":"x"})", "none"},
        EntryCase{"runtimes_named_twice_and_unknown", R"({"id":"m","name":"M","kind":"pack","runtimes":["a","a","z"]})",
                  "runtimes=[\"a\",\"a\"] installed=no icon=null delivery=files size=0 source=null"},
        EntryCase{"empty_runtimes_list", R"({"id":"m","name":"M","kind":"pack","runtimes":[]})", plain_row},
        EntryCase{"runtimes_by_kind", R"({"id":"m","name":"M","kind":"pack"})",
                  "runtimes=[\"a\",\"b\"] installed=no icon=null delivery=files size=0 source=null"},
        EntryCase{"installed_by_url_name_with_query",
                  R"({"id":"m","name":"M","kind":"quastel-dll","files":[{"url":"https://h/x/Foo.DLL?v=2"}]})",
                  "runtimes=[\"a\"] installed=yes icon=null delivery=files size=0 source=null",
                  {"foo.dll"}},
        EntryCase{"other_kind_never_installed",
                  R"({"id":"m","name":"M","kind":"pack","files":[{"url":"https://h/Foo.DLL"}]})",
                  "runtimes=[\"a\",\"b\"] installed=no icon=null delivery=files size=0 source=null",
                  {"foo.dll"}},
        EntryCase{"not_a_dll_name",
                  R"({"id":"m","name":"M","kind":"quastel-dll","files":[{"url":"https://h/foo.zip","name":"foo.zip"}]})",
                  "runtimes=[\"a\"] installed=no icon=null delivery=files size=0 source=null",
                  {"foo.zip"}},
        EntryCase{"icon_for_a_plain_id", R"({"id":"Fast-1.2","name":"M","kind":"x","images":{"icon":"icon.png"}})",
                  "runtimes=[] installed=no icon=https://cat.example.test/Qvn-mods/mods/Fast-1.2/icon.png "
                  "delivery=files size=0 source=null"},
        EntryCase{"no_icon_for_underscore", R"({"id":"a_b","name":"M","kind":"x","images":{"icon":"icon.png"}})",
                  plain_row},
        EntryCase{"no_icon_for_other_case", R"({"id":"m","name":"M","kind":"x","images":{"icon":"Icon.png"}})", plain_row},
        EntryCase{"built_from_source", R"({"id":"m","name":"M","kind":"x","build_from_source":{}})",
                  "runtimes=[] installed=no icon=null delivery=source size=0 source=null"},
        EntryCase{
            "files_win_over_source",
            R"({"id":"m","name":"M","kind":"x","build_from_source":true,"files":[{"url":"u","size":5},{"url":"v","size":7}]})",
            "runtimes=[] installed=no icon=null delivery=files size=12 source=null"},
        EntryCase{
            "sizes_saturate",
            R"({"id":"m","name":"M","kind":"x","files":[{"url":"u","size":18446744073709551615},{"url":"v","size":2}]})",
            "runtimes=[] installed=no icon=null delivery=files size=18446744073709551615 source=null"},
        EntryCase{"https_source", R"({"id":"m","name":"M","kind":"x","source":"https://github.com/o/m"})",
                  "runtimes=[] installed=no icon=null delivery=files size=0 source=https://github.com/o/m"},
        EntryCase{"other_scheme_source", R"({"id":"m","name":"M","kind":"x","source":"http://github.com/o/m"})",
                  plain_row},
        EntryCase{"source_with_space", R"({"id":"m","name":"M","kind":"x","source":"https://github.com/o/m x"})",
                  plain_row},
        EntryCase{"source_with_no_break_space", R"({"id":"m","name":"M","kind":"x","source":"https://h/\u00a0"})",
                  plain_row}),
    [](const auto& row) { return std::string(row.param.name); });

// Covers the members that the table above leaves out, by way of the JSON the screen receives.
TEST(CatalogueRowMembers, ComeFromTheEntry) {
    const std::optional<CatalogRow> row = entry_row(
        tree(R"({"id":"m","name":"M","version":"1.0","summary":"S","authors":[{"name":"Ann","github":"ann"},{"name":"Bo"}],)"
             R"("license":"MIT","tags":["t"],"kind":"x","language":"de","requires":[{"id":"base"},{"id":"core"}],)"
             R"("translations":{"fr":{"name":"Mf"}}})"),
        index_runtimes(), {}, index_url);
    // Stops the test if there is no row, since the next statement dereferences it.
    ASSERT_TRUE(row);
    // Comparing the full text also catches a member that was added or lost. Required entries
    // shrink to their ids, an author without an account gets a null `github`, and a translation
    // that lacks a summary has null there. Members appear in alphabetical order, whatever order
    // the entry had.
    EXPECT_EQ(json::to_text(json::to_value(*row)),
              R"({"authors":[{"github":"ann","name":"Ann"},{"github":null,"name":"Bo"}],"catalog":"kvo",)"
              R"("delivery":"files","grade":null,"icon":null,"id":"m","installed":false,"kind":"x","language":"de",)"
              R"("license":"MIT","name":"M","requires":["base","core"],"runtimes":[],"size":0,"source":null,)"
              R"("summary":"S","tags":["t"],"thumbnail":null,"translations":{"fr":{"name":"Mf","summary":null}},)"
              R"("version":"1.0"})");
}

// A feed entry that gives a row, with members replaced (null removes one).
json::Value feed_entry(std::string_view changes = "{}") {
    // This entry passes every filter of `feed_row`, so when a case ends in "none", the member it
    // changed is the cause.
    json::Value entry = tree(R"({"id":"f","name":"Feed mod","status":"verified","trust":"B","targets":["pc"],)"
                             R"("kind":"mod","repo":"https://github.com/Some_One/New-Mod"})");
    // Kept in a variable because the loop below walks through a pointer into it; the value must
    // outlive the loop. `changes` has to be a JSON object.
    const json::Value replaced = tree(changes);
    // Works on top-level members only: a replaced list or object is taken whole and not merged
    // with the old one.
    for (const auto& [key, value] : *replaced.if_object()) {
        // Null is the mark for removal, so `{"repo":null}` tests an entry without `repo`, not one
        // whose `repo` is null. Removing a member that is not there does nothing.
        if (value.is_null())
            entry.if_object()->erase(key);
        else
            entry.if_object()->insert_or_assign(key, value);
    }
    return entry;
}

// Repositories of runtimes and of the player's projects share this list. They are compared with
// letter case, so `Owner/Quastel` is not held back by `owner/quastel`.
const std::vector<std::string> known_slugs{"owner/quastel", "Maker/Listed-Game"};
// Kept apart from the known slugs because these come from rows of the index; a match in either
// list drops the feed entry.
const std::vector<std::string> catalogue_slugs{"dana/fast-saves"};

std::string community_row(std::string_view changes) {
    const std::optional<CatalogRow> row = feed_row(feed_entry(changes), known_slugs, catalogue_slugs, hosts);
    if (!row) return "none";
    // The grade, tags and texts are not printed here; `FeedRowMembers` below checks those.
    return "authors=" + json::to_text(json::to_value(row->authors)) + " icon=" + row->icon.value_or("null") +
           " source=" + row->source.value_or("null") + " thumbnail=" + row->thumbnail.value_or("null") +
           " delivery=" + row->delivery + " size=" + std::to_string(row->size);
}

// `changes` is laid over the entry from `feed_entry`, so each case states just what differs from a
// listed mod.
struct FeedCase {
    std::string_view name;
    std::string_view changes;
    std::string_view expected;
};

class FeedRow : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedRow, FollowsTheFeedRules) { EXPECT_EQ(community_row(GetParam().changes), GetParam().expected); }

// Owner, icon and source all come from the one `repo` address: `Some_One` serves as account and as
// author name, and also gives the picture's address. Without artifacts the delivery is "source"
// and the size 0.
constexpr std::string_view owned_row =
    R"(authors=[{"github":"Some_One","name":"Some_One"}] icon=https://github.com/Some_One.png?size=80 )"
    R"(source=https://github.com/Some_One/New-Mod thumbnail=null delivery=source size=0)";

// Trust, status and target are compared exactly, so `a`, `Verified` and `PC` do not pass. A
// repository outside GitHub, or an owner with a dot, still gives a source but no author or icon.
// Only the first artifact's size counts: `[{},{"size":9}]` gives 0, not 9. A thumbnail needs
// https, a listed image host and no quotes or spaces. The host must match as a whole, which is why
// a name that merely begins with `user-images.githubusercontent.com` falls back to the plain row.
INSTANTIATE_TEST_SUITE_P(
    Entries, FeedRow,
    ::testing::Values(
        FeedCase{"listed", "{}", owned_row}, FeedCase{"trust_lower_case", R"({"trust":"a"})", "none"},
        FeedCase{"trust_after_d", R"({"trust":"E"})", "none"}, FeedCase{"trust_two_letters", R"({"trust":"AB"})", "none"},
        FeedCase{"status_case", R"({"status":"Verified"})", "none"},
        FeedCase{"no_pc_target", R"({"targets":["switch","PC"]})", "none"},
        FeedCase{"guide", R"({"kind":"guide"})", "none"}, FeedCase{"not_an_object", R"({"id":5})", "none"},
        FeedCase{"repo_of_a_runtime", R"({"repo":"https://github.com/owner/quastel.git"})", "none"},
        FeedCase{"repo_of_a_project", R"({"repo":"Maker/Listed-Game"})", "none"},
        FeedCase{"repo_of_a_catalogue_row", R"({"repo":"https://github.com/dana/fast-saves/"})", "none"},
        FeedCase{"slug_differing_in_case_is_shown", R"({"repo":"https://github.com/Owner/Quastel"})",
                 R"(authors=[{"github":"Owner","name":"Owner"}] icon=https://github.com/Owner.png?size=80 )"
                 R"(source=https://github.com/Owner/Quastel thumbnail=null delivery=source size=0)"},
        FeedCase{"mirror_first", R"({"mirror":"https://mirror.example/m"})",
                 R"(authors=[{"github":"Some_One","name":"Some_One"}] icon=https://github.com/Some_One.png?size=80 )"
                 R"(source=https://mirror.example/m thumbnail=null delivery=source size=0)"},
        FeedCase{"unsafe_mirror_gives_repo", R"({"mirror":"ftp://mirror.example/m"})", owned_row},
        FeedCase{"owner_with_dot_has_none", R"({"repo":"https://github.com/some.one/m"})",
                 "authors=[] icon=null source=https://github.com/some.one/m thumbnail=null delivery=source size=0"},
        FeedCase{"repo_elsewhere_has_no_owner", R"({"repo":"https://gitlab.com/o/m"})",
                 "authors=[] icon=null source=https://gitlab.com/o/m thumbnail=null delivery=source size=0"},
        FeedCase{"no_repo", R"({"repo":null})", "authors=[] icon=null source=null thumbnail=null delivery=source size=0"},
        FeedCase{"first_artifact_without_size", R"({"artifacts":[{},{"size":9}]})",
                 R"(authors=[{"github":"Some_One","name":"Some_One"}] icon=https://github.com/Some_One.png?size=80 )"
                 R"(source=https://github.com/Some_One/New-Mod thumbnail=null delivery=files size=0)"},
        FeedCase{"thumbnail_on_an_image_host", R"({"thumbnail":"https://raw.githubusercontent.com/o/m/main/shot.png"})",
                 R"(authors=[{"github":"Some_One","name":"Some_One"}] icon=https://github.com/Some_One.png?size=80 )"
                 R"(source=https://github.com/Some_One/New-Mod thumbnail=https://raw.githubusercontent.com/o/m/main/shot.png )"
                 R"(delivery=source size=0)"},
        FeedCase{"thumbnail_on_another_host", R"({"thumbnail":"https://images.example/shot.png"})", owned_row},
        FeedCase{"thumbnail_host_prefix_only", R"({"thumbnail":"https://user-images.githubusercontent.com.evil/x"})",
                 owned_row},
        FeedCase{"thumbnail_with_apostrophe", R"({"thumbnail":"https://opengraph.githubassets.com/x'onerror='y"})",
                 owned_row},
        FeedCase{"thumbnail_with_quote", R"({"thumbnail":"https://opengraph.githubassets.com/x\"y"})", owned_row},
        FeedCase{"thumbnail_with_space", R"({"thumbnail":"https://opengraph.githubassets.com/x y"})", owned_row},
        FeedCase{"thumbnail_over_http", R"({"thumbnail":"http://opengraph.githubassets.com/x"})", owned_row}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FeedRowMembers, ComeFromTheFeedEntry) {
    // The base entry has no summary, so the null here changes nothing; the row turns the missing
    // text into an empty string.
    const std::optional<CatalogRow> row =
        feed_row(feed_entry(R"({"category":"ui","license":"GPL","artifacts":[{"size":40}],"summary":null})"),
                 known_slugs, catalogue_slugs, hosts);
    ASSERT_TRUE(row);
    // The category becomes the only tag, and the artifact gives delivery "files" with size 40. A
    // missing version is an empty string, while a missing language is null. `catalog` is "feed"
    // here and "kvo" for index rows, and only feed rows carry a grade. Runtimes and requirements
    // stay empty, and `installed` is false, as `feed_row` is given no list of installed files.
    EXPECT_EQ(json::to_text(json::to_value(*row)),
              R"({"authors":[{"github":"Some_One","name":"Some_One"}],"catalog":"feed","delivery":"files",)"
              R"("grade":"B","icon":"https://github.com/Some_One.png?size=80","id":"f","installed":false,)"
              R"("kind":"mod","language":null,"license":"GPL","name":"Feed mod","requires":[],"runtimes":[],)"
              R"("size":40,"source":"https://github.com/Some_One/New-Mod","summary":"","tags":["ui"],)"
              R"("thumbnail":null,"translations":{},"version":""})");
}

}  // namespace
}  // namespace kelvoranth::mod_catalog
