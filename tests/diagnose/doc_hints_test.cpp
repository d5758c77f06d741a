#include "diagnose/doc_hints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "diagnose/findings_json.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;
using testing_support::problems_json;
using testing_support::same_json;
using Settings = std::vector<std::pair<std::string, std::string>>;

const fs::path clone_fixture = fs::path(KV_FIXTURES_DIR) / "diagnose" / "doc_clone";

// A copy of the fixture clone that a test may add a docs folder to.
fs::path copy_clone(const kelvoranth::testing::TempDir& temp) {
    const fs::path clone = temp.path() / "owner_game";
    fs::create_directories(clone);
    fs::copy_file(clone_fixture / "README.md", clone / "README.md");
    return clone;
}

TEST(DocHints, TheReadmesSectionsContextsAndSwitchWords) {
    const std::vector<DocHint> hints = collect_doc_hints(clone_fixture);
    ASSERT_EQ(hints.size(), 6U);
    EXPECT_EQ(hints[0], (DocHint{"README.md", "On 8 GB cards set QUASTEL_X=1 to play.", {{"QUASTEL_X", "1"}}, 7, false}));
    // The indented line under a bullet keeps that bullet's known-problem context.
    EXPECT_EQ(hints[1], (DocHint{"README.md", "set QUASTEL_INPLACE=1 to play.", {{"QUASTEL_INPLACE", "1"}}, 9, true}));
    // A deeper heading keeps the section open and clears the context.
    EXPECT_EQ(hints[2].line, 11U);
    EXPECT_FALSE(hints[2].in_known_problem);
    EXPECT_EQ(hints[2].settings, (Settings{{"QUASTEL_LOWMEM", "2"}, {"QUASTEL_Q", "on"}}));
    // A name given earlier goes nowhere again; a line without an instruction
    // gives nothing; "$(x)" never becomes a switch value.
    EXPECT_EQ(hints[3].line, 14U);
    EXPECT_EQ(hints[3].settings, (Settings{{"QUASTEL_SAFE", "1"}}));
    // "(" before the name hides it; "QUASTEL_Zy" names QUASTEL_Z; backticks
    // that touch the words still split them.
    EXPECT_EQ(hints[4].settings, (Settings{{"QUASTEL_Z", "0"}, {"QUASTEL_TICK", "0"}}));
    // A heading at the same level closes the section; "newest" opens one.
    EXPECT_EQ(
        hints[5],
        (DocHint{
            "README.md", "Known problem on AMD: turn off QUASTEL_ASYNC to play.", {{"QUASTEL_ASYNC", "0"}}, 22, true}));
}

TEST(DocHints, FindingsEqualTheGoldenFileAndLeaveWhatTheLauncherSets) {
    const std::vector<DocHint> hints = collect_doc_hints(clone_fixture);
    EXPECT_TRUE(same_json(kv_test::read_text(clone_fixture / "findings.json"),
                          problems_json(doc_hint_findings(hints, "A=1\n  QUASTEL_LOWMEM=9", true))));

    // Without `emit_all` only the hints in a known-problem context count, and
    // a switch the launcher sets to any value is dropped.
    const std::vector<LogProblem> context_only = doc_hint_findings(hints, "QUASTEL_ASYNC=1\r\n", false);
    ASSERT_EQ(context_only.size(), 1U);
    EXPECT_EQ(context_only[0].fix_input, "QUASTEL_INPLACE=1");
    EXPECT_EQ(context_only[0].advice,
              "README.md:9 documents this problem and recommends QUASTEL_INPLACE=1. Fix and verify adds it to this "
              "project's switches and reads it back.");
}

TEST(DocHints, TitlesAreCutAtCharactersNotBytes) {
    const std::string long_text = "Until " + std::string(40, 'x') + " \xC3\xA9" + std::string(200, 'y');
    const DocHint hint{"README.md", long_text + " QUASTEL_A=1", {{"QUASTEL_A", "1"}}, 3, true};
    const std::vector<LogProblem> found = doc_hint_findings({hint}, "", false);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].title.size(), 121U);  // 120 characters, one of them two bytes
    EXPECT_EQ(found[0].fix, fix::repo_switch);
    EXPECT_FALSE(found[0].heavy);
}

// Entries of docs/ in the order the listing gives them.
std::vector<fs::path> listing(const fs::path& docs) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(docs)) entries.push_back(entry.path().filename());
    return entries;
}

constexpr std::string_view docs_hint = "## Known problems\n- Known problem: set QUASTEL_DOCS=1 to play.\n";

// Nine entries of which only one is Markdown. The listing order is the file
// system's own (name hashes on some, creation order on others), so layouts
// that vary both the Markdown file's name and the point at which it is made
// are tried until one lists it where the test wants it.
fs::path docs_with_markdown_at(const fs::path& clone, std::size_t position) {
    const fs::path docs = clone / "docs";
    constexpr int entries = 9;
    for (int attempt = 0; attempt < 400; ++attempt) {
        fs::remove_all(docs);
        fs::create_directories(docs);
        // Six text files, a folder and a file named only ".md" (no
        // extension), with the Markdown file made among them.
        std::vector<std::string> names = {"images", ".md"};
        for (int i = 0; i < 6; ++i) names.push_back("notes" + std::to_string(i) + ".txt");
        const std::string markdown = "guide" + std::to_string(attempt) + ".md";
        names.insert(names.begin() + attempt % entries, markdown);
        for (const std::string& name : names) {
            if (name == "images")
                fs::create_directories(docs / name);
            else
                kv_test::write_text(docs / name, docs_hint);
        }
        const std::vector<fs::path> order = listing(docs);
        if (order.size() == entries && order[position] == markdown) return markdown;
    }
    return {};
}

TEST(DocHints, OnlyMarkdownAmongTheFirstEightDocsEntriesIsRead) {
    const kelvoranth::testing::TempDir temp;
    const fs::path clone = copy_clone(temp);

    const fs::path ninth = docs_with_markdown_at(clone, 8);
    ASSERT_FALSE(ninth.empty());
    std::vector<DocHint> hints = collect_doc_hints(clone);
    EXPECT_EQ(hints.size(), 6U) << "a Markdown file listed ninth is not read";

    const fs::path early = docs_with_markdown_at(clone, 2);
    ASSERT_FALSE(early.empty());
    hints = collect_doc_hints(clone);
    ASSERT_EQ(hints.size(), 7U);
    EXPECT_EQ(hints.back(), (DocHint{(fs::path("docs") / early).string(),
                                     "Known problem: set QUASTEL_DOCS=1 to play.",
                                     {{"QUASTEL_DOCS", "1"}},
                                     2,
                                     true}));
}

TEST(DocHints, ASwitchGoesToTheFirstDocumentThatNamesIt) {
    const kelvoranth::testing::TempDir temp;
    const fs::path clone = copy_clone(temp);
    kv_test::write_text(clone / "docs" / "memory.md", "# Newest\n* Until fixed set QUASTEL_X=7 and QUASTEL_NEW=1.\n");
    const std::vector<DocHint> hints = collect_doc_hints(clone);
    ASSERT_EQ(hints.size(), 7U);
    EXPECT_EQ(hints.back().settings, (Settings{{"QUASTEL_NEW", "1"}}));
    // The README's hint keeps QUASTEL_X even where the launcher already sets it.
    EXPECT_TRUE(doc_hint_findings({hints.front()}, "QUASTEL_X=3", true).empty());
}

TEST(DocHints, UnreadableDocumentsAddNothing) {
    const kelvoranth::testing::TempDir temp;
    EXPECT_TRUE(collect_doc_hints(temp.path() / "missing").empty());
    kv_test::write_text(temp.path() / "README.md", "## Known problems\n- set QUASTEL_A=1 to play \xFF\n");
    fs::create_directories(temp.path() / "docs" / "folder.md");
    EXPECT_TRUE(collect_doc_hints(temp.path()).empty());
}

}  // namespace
}  // namespace kelvoranth::diagnose
