// Feed entries read into project records, the repository key of a link, and
// the order of a loaded list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "net/portal/portal.h"
#include "net/portal/portal_project.h"
#include "support/row_name.h"

namespace kelvoranth::net::portal {
namespace {

// Checks how feed entries become project records. JSON texts go through `read_entries` or
// `read_one` to `read_portal_projects`, which gives a record for each usable entry and passes over
// the others; one test steps through an array with a cursor instead. Separate tests cover the
// repository key taken from a link and the score by which a list is sorted. The public service
// hosts are used throughout, so links to github.com count as links to the code host.
const ServiceHosts& hosts() { return public_service_hosts(); }

// An empty `expected` means that the text names no repository.
struct SlugCase {
    std::string name;
    std::string text;
    std::optional<std::string> expected;
};

class LinkRepoSlug : public ::testing::TestWithParam<SlugCase> {};

TEST_P(LinkRepoSlug, GivesTheRepositoryKey) {
    EXPECT_EQ(link_repo_slug(GetParam().text, hosts()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkRepoSlug,
    ::testing::Values(SlugCase{"owner_name", "owner/name", "owner/name"},
                      SlugCase{"kept_as_written", " Owner/Name/tree/main ", "Owner/Name/tree/main"},
                      SlugCase{"code_host_link", "https://github.com/owner/name", "owner/name"},
                      SlugCase{"code_host_without_scheme", "github.com/owner/name.git", "owner/name"},
                      SlugCase{"other_host", "https://gitlab.com/Group/Project/", "https://gitlab.com/Group/Project"},
                      SlugCase{"other_host_without_scheme", "codeberg.org/a/b", "https://codeberg.org/a/b"},
                      SlugCase{"no_slash", "justaname", std::nullopt}, SlugCase{"empty", "   ", std::nullopt},
                      SlugCase{"bad_scheme", "ftp://example.org/a/b", std::nullopt}),
    kv_test::RowName{});

// A text that does not parse is reported and then treated as a list without entries, so the
// calling test can go on to its own checks.
std::vector<records::Project> read_entries(std::string_view text) {
    json::ReadResult<json::Value> value = json::parse_text(text);
    EXPECT_TRUE(value) << text;
    if (!value || value->if_array() == nullptr) return {};
    return read_portal_projects(*value->if_array(), hosts());
}

// Puts the entry in brackets because the reader takes an array. An empty result means that the
// entry was skipped.
std::optional<records::Project> read_one(std::string_view entry) {
    std::vector<records::Project> read = read_entries("[" + std::string(entry) + "]");
    EXPECT_LE(read.size(), 1u);
    if (read.empty()) return std::nullopt;
    return read.front();
}

// The repository is a key and keeps the game's name, while the display name, taken from it when
// the entry has none, is rewritten. Whole records are compared, so any other field that was filled
// in would fail the test.
TEST(ReadPortalProject, AnEntryOfOnlyARepositoryIsABareRecord) {
    records::Project expected;
    expected.repo = "owner/Halcyon-tools";
    expected.name = "owner/the game-tools";
    EXPECT_EQ(read_one(R"({"repo": "owner/Halcyon-tools"})"), expected);
}

// The number in the `gpu` list is dropped and its strings stay. The unknown key "extra" does no
// harm, and "commits7d" of 0 is kept as a value instead of being read as absent.
TEST(ReadPortalProject, EveryFieldIsTakenFromItsKey) {
    const std::optional<records::Project> project = read_one(R"({
        "repo": "https://github.com/owner/name", "name": "HDrift Revival", "branch": "dev",
        "gpu": ["RTX 3060", 7, "RX 6600"], "bench": {"fps": 60, "render": 0.8},
        "verification": "wendrift", "summary": "A PC port of Halcyon Drift", "highlights": ["Fast "],
        "blockers": ["No audio in HDDE"], "id": "p-17", "tier": "tracked",
        "stats": {"stars": 12, "commits7d": 0, "archived": false, "missing": false}, "extra": true})");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->repo, "owner/name");
    EXPECT_EQ(project->name, "the game Revival");
    EXPECT_EQ(project->branch, "dev");
    EXPECT_EQ(project->gpu, (std::vector<std::string>{"RTX 3060", "RX 6600"}));
    EXPECT_EQ(project->fps, 60.0);
    EXPECT_EQ(project->render, 0.8);
    EXPECT_TRUE(project->verified);
    EXPECT_EQ(project->summary, "A PC port");
    EXPECT_EQ(project->highlights, std::vector<std::string>{"Fast"});
    EXPECT_EQ(project->blockers, std::vector<std::string>{"No audio in the game"});
    EXPECT_FALSE(project->custom);
    EXPECT_EQ(project->listing,
              (records::Listing{"p-17", std::nullopt, std::nullopt, "tracked", std::uint64_t{12}, std::uint64_t{0}}));
}

// `nuked` and `mirror` default to empty, so a row that gives neither also checks that the record
// carries no such status.
struct EntryCase {
    std::string name;
    std::string entry;
    bool kept;
    std::optional<std::string> nuked = std::nullopt;
    std::optional<std::string> mirror = std::nullopt;
};

class PortalEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PortalEntries, KeepOrSkipWithTheirStatus) {
    const EntryCase& row = GetParam();
    const std::optional<records::Project> project = read_one(row.entry);
    ASSERT_EQ(project.has_value(), row.kept);
    // A skipped entry has no record to look at, so its row ends here.
    if (!project) return;
    EXPECT_EQ(project->listing.nuked, row.nuked);
    EXPECT_EQ(project->listing.mirror, row.mirror);
}

// `nuked` counts only as an object: without a note it reads "Taken down", an empty note stays
// empty, and a string or `true` leaves the entry live. An archived entry is skipped unless it is
// taken down. A mirror away from the code host overrides both the note and a missing repository,
// so the entry is live again, and "missing_mirror_archived" is skipped for being archived. A
// mirror on the code host itself is ignored.
INSTANTIATE_TEST_SUITE_P(
    Entries, PortalEntries,
    ::testing::Values(
        EntryCase{"empty_object", "{}", false}, EntryCase{"a_string", R"("owner/name")", false},
        EntryCase{"repo_a_number", R"({"repo": 12})", false},
        EntryCase{"repo_no_repository", R"({"repo": "nothing here"})", false},
        EntryCase{"marker_in_key", R"({"repo": "owner/ROM-DUMP-tools"})", false},
        EntryCase{"marker_in_name", R"({"repo": "owner/tools", "name": "Leaked Build"})", false},
        EntryCase{"archived_live", R"({"repo": "a/b", "stats": {"archived": true}})", false},
        EntryCase{"archived_taken_down", R"({"repo": "a/b", "stats": {"archived": true}, "nuked": {"note": "DMCA"}})",
                  true, "DMCA"},
        EntryCase{"note_rewritten", R"({"repo": "a/b", "nuked": {"note": "Halcyon's owner asked"}})", true,
                  "the game's owner asked"},
        EntryCase{"nuked_without_note", R"({"repo": "a/b", "nuked": {}})", true, "Taken down"},
        EntryCase{"nuked_empty_note", R"({"repo": "a/b", "nuked": {"note": ""}})", true, ""},
        EntryCase{"nuked_a_string", R"({"repo": "a/b", "nuked": "gone"})", true},
        EntryCase{"nuked_true", R"({"repo": "a/b", "nuked": true})", true},
        EntryCase{"missing", R"({"repo": "a/b", "stats": {"missing": true}})", true,
                  "Its repository is no longer on GitHub."},
        EntryCase{"missing_with_mirror",
                  R"({"repo": "a/b", "stats": {"missing": true}, "mirror": "https://gitlab.com/a/b"})", true,
                  std::nullopt, "https://gitlab.com/a/b"},
        EntryCase{"missing_mirror_archived",
                  R"({"repo": "a/b", "stats": {"missing": true, "archived": true}, "mirror": "https://gitlab.com/a/b"})",
                  false},
        EntryCase{"nuked_with_mirror", R"({"repo": "a/b", "nuked": {"note": "x"}, "mirror": "codeberg.org/a/b"})", true,
                  std::nullopt, "https://codeberg.org/a/b"},
        EntryCase{"mirror_on_code_host",
                  R"({"repo": "a/b", "stats": {"missing": true}, "mirror": "https://github.com/c/d"})", true,
                  "Its repository is no longer on GitHub."}),
    kv_test::RowName{});

// A wrong type costs only its own field, not the entry. The name falls back to the repository,
// "Wendrift" with a capital does not verify, and fractional or negative counts are dropped, but
// the whole number 1 is accepted for `render`.
TEST(ReadPortalProject, WronglyTypedValuesReadAsAbsent) {
    const std::optional<records::Project> project = read_one(R"({"repo": "a/b", "name": 5, "verification": "Wendrift",
        "stats": {"stars": 12.5, "commits7d": -3}, "bench": {"fps": "60", "render": 1}, "gpu": "RTX", "branch": null})");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->name, "a/b");
    EXPECT_FALSE(project->verified);
    EXPECT_EQ(project->listing.stars, std::nullopt);
    EXPECT_EQ(project->listing.commits7d, std::nullopt);
    EXPECT_EQ(project->fps, std::nullopt);
    EXPECT_EQ(project->render, 1.0);
    EXPECT_TRUE(project->gpu.empty());
    EXPECT_EQ(project->branch, std::nullopt);
    EXPECT_EQ(read_one(R"({"repo": "a/b", "stats": {"stars": -3}})")->listing.stars, std::nullopt);
}

// `next` is the index after the entry just returned. The first call passes indexes 0 and 1 and
// returns 2, leaving 3; the second passes 3 and returns 4, leaving 5, the end of the array. The
// repeated repository is returned again because reading removes no duplicates.
TEST(ReadPortalProject, TheCursorPassesSkippedEntriesAndKeepsDuplicates) {
    const json::Value value = *json::parse_text(R"([{}, "x", {"repo": "a/b"}, {"repo": 1}, {"repo": "a/b"}])");
    PortalCursor cursor{*value.if_array()};
    EXPECT_EQ(read_portal_project(cursor, "bench", hosts())->repo, "a/b");
    EXPECT_EQ(cursor.next, 3u);
    EXPECT_EQ(read_portal_project(cursor, "bench", hosts())->repo, "a/b");
    EXPECT_EQ(cursor.next, 5u);
    EXPECT_EQ(read_portal_project(cursor, "bench", hosts()), std::nullopt);
}

records::Project scored(std::string repo, std::optional<double> fps, std::optional<double> render, bool verified) {
    records::Project project;
    project.repo = std::move(repo);
    project.fps = fps;
    project.render = render;
    project.verified = verified;
    return project;
}

// Three projects score 30: two by their plain 30 fps, and "verified25" because being verified
// lifts its 25 to 30. They must keep their feed order, which an unstable sort would not promise. A
// `render` of 0.9 without fps scores 9, and the project with no figures comes last.
TEST(FeedScore, SortsBestFirstAndKeepsTheFeedOrderOfEqualScores) {
    std::vector<records::Project> projects{scored("render", std::nullopt, 0.9, false),
                                           scored("fps", 30.0, std::nullopt, false),
                                           scored("verified25", 25.0, std::nullopt, true),
                                           scored("plain30", 30.0, std::nullopt, false),
                                           scored("none", std::nullopt, std::nullopt, false)};
    // The scores are read before sorting because the indexes refer to the feed order.
    EXPECT_EQ(feed_score(projects[0]), 9.0);
    EXPECT_EQ(feed_score(projects[2]), 30.0);
    sort_by_feed_score(projects);
    std::vector<std::string> order;
    for (const records::Project& p : projects) order.push_back(p.repo);
    EXPECT_EQ(order, (std::vector<std::string>{"fps", "verified25", "plain30", "render", "none"}));
}

}  // namespace
}  // namespace kelvoranth::net::portal
