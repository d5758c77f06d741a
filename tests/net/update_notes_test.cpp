// Update notes over a real loopback API: every state word with what reached
// the host, the account built from a comparison, and the 900-second cache
// that also caps distinct requests at 32.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "net/update_notes/update_notes.h"
#include "net_fixture.h"
#include "support/row_name.h"

namespace kelvoranth::update_notes {
namespace {

using kv_test::Reply;

const std::string base(40, 'a');
const std::string head(40, 'b');
// Built from the two strings above, so it has to stay below them: globals in one file are
// initialized from top to bottom.
const std::string compare_path = "/repos/o/r/compare/" + base + "..." + head;

// The message goes into the JSON as it stands, so a line feed has to be given as a JSON escape.
// Two parents make a merge commit.
struct Commit {
    std::string sha, message;
    int parents = 1;
};

// Builds a comparison answer by pasting its parts together without escaping, so `files_json` must
// hold finished JSON objects. `total` is independent of the number of commits, which lets a row
// claim 250 while listing 100. With the defaults, base and merge base both equal the requested
// base, which an accepted comparison needs.
std::string compare_json(const std::vector<Commit>& commits, const std::vector<std::string>& files_json,
                         std::uint64_t total, std::string_view status = "ahead", std::string_view base_sha = base,
                         std::string_view merge_base_sha = base) {
    std::string commits_json;
    for (const Commit& c : commits) {
        std::string parents;
        for (int i = 0; i < c.parents; ++i) parents += std::string(i ? "," : "") + R"({"sha":"p"})";
        commits_json += fmt::format(R"({}{{"sha":"{}","parents":[{}],"commit":{{"message":"{}"}}}})",
                                    commits_json.empty() ? "" : ",", c.sha, parents, c.message);
    }
    std::string files;
    for (const std::string& f : files_json) files += (files.empty() ? "" : ",") + f;
    return fmt::format(R"({{"status":"{}","total_commits":{},"commits":[{}],"files":[{}],"base_commit":{{"sha":"{}"}},)"
                       R"("merge_base_commit":{{"sha":"{}"}},"html_url":"ignored"}})",
                       status, total, commits_json, files, base_sha, merge_base_sha);
}

std::string file(std::string_view name) { return fmt::format(R"({{"filename":"{}"}})", name); }

class UpdateNotesFixture : public testing::CodeHostSites {
protected:
    // Requests go through the fixture's `services`, so repeated calls in one test share a cache
    // and a rate limit. The defaults match `compare_path`.
    NotesOutcome notes(std::string repository = "o/r", std::string b = base, std::string h = head) {
        return notes_for(*services, NotesRequest{std::move(repository), std::move(b), std::nullopt, std::move(h)});
    }
    // Folds success into the word "notes", so that one string comparison covers both outcomes.
    static std::string word_of(const NotesOutcome& outcome) { return outcome ? "notes" : outcome.error(); }
};

// `requests` tells a refusal made beforehand (0) from a failure the host reported (1), which the
// word alone cannot: "unavailable" and "missingBase" occur with both or either count.
struct WordRow {
    std::string name;
    std::string repository;
    std::string base_commit;
    std::vector<Reply> replies;  // of the comparison, when one is asked
    std::string word;
    std::size_t requests;
};

class StateWords : public UpdateNotesFixture, public ::testing::WithParamInterface<WordRow> {};

TEST_P(StateWords, NameEachFailure) {
    const WordRow& row = GetParam();
    // Rows without replies must be refused before anything is sent, so nothing is scripted for
    // them.
    if (!row.replies.empty()) api.script(compare_path, row.replies);
    // A "-" in the row stands for the ordinary repository "o/r".
    EXPECT_EQ(word_of(notes(row.repository == "-" ? "o/r" : row.repository, row.base_commit)), row.word);
    EXPECT_EQ(api.requests().size(), row.requests);
}

const std::string good = compare_json({{"c1", "one"}}, {file("src/a.rs")}, 1);
// Valid hex of the right length, so it passes the check on the id's form and differs from `base`
// only in letter case.
const std::string upper_base(40, 'A');

// One id is a digit short; another has 40 characters but ends in "g", which is no hex digit. The
// too long answer is one byte over the cap. "identical" has matching bases and still counts as
// diverged, because its status is not "ahead"; "merge_base_differs" is ahead but has `head` as its
// merge base, so either condition is enough.
INSTANTIATE_TEST_SUITE_P(
    Words, StateWords,
    ::testing::Values(
        WordRow{"another_host", "https://gitlab.com/o/r", base, {}, "unavailable", 0},
        WordRow{"trailing_slash", "o/r/", base, {}, "unavailable", 0},
        WordRow{"third_part", "o/r/x", base, {}, "unavailable", 0},
        WordRow{"blank_in_owner", "o x/r", base, {}, "unavailable", 0},
        WordRow{"non_ascii_name", "o/r\xC3\xA9", base, {}, "unavailable", 0},
        WordRow{"short_base", "-", std::string(39, 'a'), {}, "missingBase", 0},
        WordRow{"g_in_base", "-", std::string(39, 'a') + "g", {}, "missingBase", 0},
        WordRow{"unknown_commit_404", "-", base, {Reply{404}}, "missingBase", 1},
        WordRow{"unknown_commit_422", "-", base, {Reply{422}}, "missingBase", 1},
        WordRow{"forbidden_403", "-", base, {Reply{403}}, "rateLimit", 1},
        WordRow{"limited_429", "-", base, {Reply{429}}, "rateLimit", 1},
        WordRow{"server_error", "-", base, {Reply{500}}, "error", 1},
        WordRow{"too_long", "-", base, {Reply{200, {}, std::string(compare_answer_cap + 1, ' ')}}, "unavailable", 1},
        WordRow{"stops_short", "-", base, {Reply{200, {}, "{", {}, 50}}, "error", 1},
        WordRow{"not_a_compare", "-", base, {Reply{200, {}, R"({"status":"ahead"})"}}, "error", 1},
        WordRow{"identical", "-", base, {Reply{200, {}, compare_json({}, {}, 0, "identical")}}, "diverged", 1},
        WordRow{
            "merge_base_differs", "-", base, {Reply{200, {}, compare_json({}, {}, 0, "ahead", base, head)}}, "diverged", 1}),
    kv_test::RowName{});

TEST_F(UpdateNotesFixture, ABaseDifferingOnlyInCaseFromTheAnswersIsDiverged) {
    // Checked apart from the table: the comparison of an upper-case base is a path of its own.
    api.script("/repos/o/r/compare/" + upper_base + "..." + head, {Reply{200, {}, good}});
    // The answer carries the lower-case base, and the ids are compared exactly. The request is
    // still sent, since the upper-case id is well formed.
    EXPECT_EQ(word_of(notes("o/r", upper_base)), "diverged");
    EXPECT_EQ(api.requests().size(), 1U);
}

TEST_F(UpdateNotesFixture, ARateLimitedClientSendsNothing) {
    // The limit ends 100 seconds after the manual clock's start and the clock is not moved, so it
    // is still in force when the notes are asked for.
    services->code_host.note_rate_limit(testing::ManualClock::start_second + 100);
    EXPECT_EQ(word_of(notes()), "rateLimit");
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(UpdateNotesFixture, BuildsTheAccountFromTheComparison) {
    // The doubled backslashes put JSON escapes into the answer, which become real line breaks only
    // when it is parsed. A title is the text before the first line feed without a trailing
    // carriage return, so a message that starts with a line feed has an empty title.
    api.script(compare_path,
               {Reply{200,
                      {},
                      compare_json({{"c1", "Fix the title\\r\\nmore"},
                                    {"c2", "No line feed"},
                                    {"c3", "\\nstarts empty"},
                                    {"c4", "Merge", 2}},
                                   {file("README.md"), file("docs/guide.md"), file(".github/workflows/ci.yml")}, 4)}});
    // Given as a full web link with ".git", the repository is still asked for as "o/r" on the API
    // host.
    auto account = notes("https://" + web.host() + "/o/r.git");
    ASSERT_TRUE(account) << account.error();
    EXPECT_EQ(*account,
              (UpdateNotes{base,
                           head,
                           "https://" + web.host() + "/o/r/compare/" + base + "..." + head,
                           4,
                           3,
                           false,
                           "maintenance",
                           {{"c1", "Fix the title", 1}, {"c2", "No line feed", 1}, {"c3", "", 1}, {"c4", "Merge", 2}}}));
    // The script was registered without the query and still matched, so the page size has to be
    // checked on the recorded target.
    EXPECT_EQ(api.requests()[0].target, compare_path + "?per_page=100");
}

// `total` is the count the host claims and `listed` the number of commits it sends; a gap between
// them makes the account partial.
struct CategoryRow {
    std::string name;
    std::vector<std::string> files;
    std::uint64_t total;
    std::size_t listed;
    bool partial;
    std::string category;
};

class Categories : public UpdateNotesFixture, public ::testing::WithParamInterface<CategoryRow> {};

TEST_P(Categories, FollowTheFilesAndCounts) {
    const CategoryRow& row = GetParam();
    std::vector<Commit> commits;
    for (std::size_t i = 0; i < row.listed; ++i) commits.push_back({"c" + std::to_string(i), "m"});
    api.script(compare_path, {Reply{200, {}, compare_json(commits, row.files, row.total)}});
    auto account = notes();
    ASSERT_TRUE(account) << account.error();
    EXPECT_EQ(account->partial, row.partial);
    EXPECT_EQ(account->category, row.category);
    // At most 100 commits are kept: a row listing 150 yields 100, while `total` below stays 150.
    EXPECT_EQ(account->commits.size(), std::min<std::size_t>(row.listed, 100));
    EXPECT_EQ(account->total, row.total);
}

// Every path lies under docs/, so only the number of files can change the category.
std::vector<std::string> many_docs(int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) files.push_back(file("docs/" + std::to_string(i) + ".md"));
    return files;
}

// An account is partial at 300 files (299 is still whole) or when fewer commits are listed than
// claimed, as with 100 of 250. A partial account is "other" even if its files are all
// housekeeping. Listing 150 of 150 is not partial, although only 100 are kept. A file moved out of
// src/ counts by its old path too, and an empty file list gives "other".
INSTANTIATE_TEST_SUITE_P(
    Accounts, Categories,
    ::testing::Values(CategoryRow{"moved_from_source_into_docs",
                                  {file("README.md"), R"({"filename":"docs/a.md","previous_filename":"src/a.md"})"},
                                  2,
                                  2,
                                  false,
                                  "other"},
                      CategoryRow{"readme_in_a_subfolder", {file("sub/README.md")}, 1, 1, false, "other"},
                      CategoryRow{"three_hundred_files", many_docs(300), 1, 1, true, "other"},
                      CategoryRow{"two_hundred_ninety_nine_docs", many_docs(299), 1, 1, false, "maintenance"},
                      CategoryRow{"more_commits_than_listed", {file("LICENSE")}, 250, 100, true, "other"},
                      CategoryRow{"only_the_first_hundred_listed", {file("src/x")}, 150, 150, false, "other"},
                      CategoryRow{"no_files", {}, 1, 1, false, "other"}),
    kv_test::RowName{});

// The script answers 404 first and the good comparison second. Getting "missingBase" twice for one
// request shows that failures are cached as well; otherwise the second call would already have
// used up the good reply.
TEST_F(UpdateNotesFixture, CachesEachOutcomeFor900SecondsAndCapsDistinctRequestsAt32) {
    api.script(compare_path, {Reply{404}, Reply{200, {}, good}});
    EXPECT_EQ(word_of(notes()), "missingBase");
    EXPECT_EQ(word_of(notes()), "missingBase");
    EXPECT_EQ(api.requests().size(), 1U);

    // Adds 31 different repositories, "o/r1" to "o/r31", to the first entry, which fills the cache
    // at 32. One second between them gives each entry its own age.
    for (int i = 1; i < 32; ++i) {
        clock.advance(std::chrono::seconds(1));
        notes("o/r" + std::to_string(i));  // 404s: unscripted
    }
    EXPECT_EQ(api.requests().size(), 32U);
    // A 33rd different request: refused before anything is sent or stored.
    EXPECT_EQ(word_of(notes("o/other")), "rateLimit");
    EXPECT_EQ(api.requests().size(), 32U);

    // The first entry turns 900 seconds old: it goes, and its request is asked again.
    clock.advance(std::chrono::seconds(900 - 31));
    // 31 seconds passed in the loop and 869 here, 900 in all, so an entry is already gone at
    // exactly that age. The next oldest is 899 seconds old and stays. The freed place lets the
    // request through, and it now gets the second scripted reply.
    EXPECT_EQ(word_of(notes()), "notes");
    EXPECT_EQ(api.requests().size(), 33U);
}

// Names match exactly and by letter case: "LICENSE.md" counts but "LICENSE.txt" and "readme.md" do
// not. The root files count only at the root, and "docs" or ".github" alone is not a path inside
// the folder.
TEST(MaintenancePaths, AreRootFilesAndTwoFolders) {
    for (const char* path : {".github/workflows/ci.yml", "docs/a.md", "LICENSE", "LICENSE.md", "README.md", "AGENTS.md",
                             ".gitignore", "CONTRIBUTING.md"})
        EXPECT_TRUE(is_maintenance_path(path)) << path;
    for (const char* path : {"src/README.md", "readme.md", "Docs/a.md", "LICENSE.txt", ".github", "docs"})
        EXPECT_FALSE(is_maintenance_path(path)) << path;
    // True for an empty list because nothing in it breaks the rule; the "no_files" row above shows
    // that an account without files is still "other".
    EXPECT_TRUE(only_housekeeping_files({}));
    // The second field is the path before a rename. Both paths have to be housekeeping, so a file
    // moved from src/ into docs/ fails.
    EXPECT_FALSE(only_housekeeping_files({github::File{"docs/a.md", "src/a.rs"}}));
}

}  // namespace
}  // namespace kelvoranth::update_notes
