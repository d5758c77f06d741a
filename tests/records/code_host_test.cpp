// The code host's comparison answer: what is taken from it, what fails it,
// and the rules the update notes draw from it.
#include "records/code_host.h"

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::github {
namespace {

using records::testing::outcome;

// Drives the stored answer through from_bytes and then asks the result the questions the notes
// depend on. Equality with a fully spelled commit proves both that the values arrived and that
// they sit in the right members.
TEST(CompareAnswer, TakesOnlyTheListedKeysOfARealAnswer) {
    const auto compare = Compare::from_bytes(records::testing::read_fixture("code_host/compare_ahead.json"));
    // An ASSERT, because the later lines dereference compare, which holds no value after an error;
    // the error text is printed to say why.
    ASSERT_TRUE(compare.has_value()) << compare.error().text();
    EXPECT_EQ(compare->status, "ahead");
    EXPECT_EQ(compare->total_commits, 2U);
    // Also an ASSERT, since commits[0] and commits[1] are indexed below.
    ASSERT_EQ(compare->commits.size(), 2U);
    // The message keeps its \r\n pairs and its body exactly as sent. Shortening happens in
    // title(), so the stored text must not be trimmed on reading.
    EXPECT_EQ(compare->commits[0], (ApiCommit{"2222222222222222222222222222222222222222",
                                              {Sha{"1111111111111111111111111111111111111111"}},
                                              Message{"Fix the shader cache\r\n\r\nLonger text."}}));
    EXPECT_EQ(compare->commits[0].title(), "Fix the shader cache");
    EXPECT_EQ(compare->commits[0].parent_count(), 1U);
    // Two parents mark a merge commit, so the parents have to be read as a list and not as a
    // single value.
    EXPECT_EQ(compare->commits[1].parent_count(), 2U);
    // The second member of File is the former path, present for a moved file and nullopt for
    // README.md, which kept its place.
    EXPECT_EQ(compare->files, (std::vector<File>{File{"docs/guide.md", "docs/old.md"}, File{"README.md", std::nullopt}}));
    // Holds because the status is ahead and both the base and the merge base carry this sha.
    EXPECT_TRUE(compare->histories_agree("1111111111111111111111111111111111111111"));
}

// One row feeds two lists to the reader at once, so that a row about files can leave the commits
// empty and the other way round.
struct AnswerCase {
    std::string_view name;
    // The commits list, then a bar with one space on each side, then the files list.
    std::string_view bytes;
    std::string_view expected;  // compact text of the commits and files read, or the error
};

// The commits and files of an answer whose other members are fixed.
std::string read_lists(std::string_view commits, std::string_view files) {
    // The text before the commits is 104 bytes long, so the commits start at column 105. With an
    // empty commits list the files start at column 116. Changing this prefix shifts the columns
    // expected in the rows below.
    const std::string bytes = std::string(R"({"status":"ahead","total_commits":1,"base_commit":{"sha":"b"},)") +
                              R"("merge_base_commit":{"sha":"b"},"commits":)" + std::string(commits) + R"(,"files":)" +
                              std::string(files) + "}";
    const auto compare = Compare::from_bytes(bytes);
    if (!compare) return compare.error().text();
    // Writing the records back as compact text shows exactly which members were kept, with an
    // absent former path written as null.
    return json::write_compact(compare->commits) + " " + json::write_compact(compare->files);
}

class CompareLists : public ::testing::TestWithParam<AnswerCase> {};

// An error in either list replaces the whole result: the expected text is then the error alone,
// never the part that had been read before it.
TEST_P(CompareLists, ReadsOrFailsTheWholeAnswer) {
    const auto& c = GetParam();
    // Each row must contain the separator, whose length is the 3 added below. Without it find
    // gives npos, and npos + 3 wraps round to 2, so the files would be cut from the wrong place.
    const std::size_t split = c.bytes.find(" | ");
    EXPECT_EQ(read_lists(c.bytes.substr(0, split), c.bytes.substr(split + 3)), c.expected);
}

// The column in an error is where reading stopped. For duplicate_sha the list opens at 105, the
// first key ends at 111, its value at 115, and the second key fills 117 to 121, hence column 121.
// Records may also come as arrays by position, but a short file array fails, while a null in the
// second place is accepted.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CompareLists,
    ::testing::Values(
        AnswerCase{"no_parents_reads_as_none", R"([{"sha":"a","parents":[],"commit":{"message":""}}] | [])",
                   R"([{"sha":"a","parents":[],"commit":{"message":""}}] [])"},
        AnswerCase{"commit_without_parents_key", R"([{"sha":"a","commit":{"message":"m"}}] | [])",
                   "missing field `parents` at line 1 column 141"},
        AnswerCase{"message_keeps_only_message",
                   R"([{"sha":"a","parents":[],"commit":{"tree":{},"message":"m","x":1}}] | [])",
                   R"([{"sha":"a","parents":[],"commit":{"message":"m"}}] [])"},
        AnswerCase{"commit_in_array_form", R"([["a",[["p"]],["m"]]] | [])",
                   R"([{"sha":"a","parents":[{"sha":"p"}],"commit":{"message":"m"}}] [])"},
        AnswerCase{"moved_file_gives_both", R"([] | [{"filename":"b","previous_filename":"a"}])",
                   R"([] [{"filename":"b","previous_filename":"a"}])"},
        AnswerCase{"file_as_short_array", R"([] | [["a"]])",
                   "invalid length 1, expected struct File with 2 elements at line 1 column 121"},
        AnswerCase{"file_array_holds_null_place", R"([] | [["a",null]])",
                   R"([] [{"filename":"a","previous_filename":null}])"},
        AnswerCase{"files_not_a_list", R"([] | {"filename":"a"})",
                   "invalid type: map, expected a sequence at line 1 column 116"},
        AnswerCase{"duplicate_sha", R"([{"sha":"a","sha":"b","parents":[],"commit":{"message":""}}] | [])",
                   "duplicate field `sha` at line 1 column 121"},
        AnswerCase{"invalid_utf8_in_message", "[{\"sha\":\"a\",\"parents\":[],\"commit\":{\"message\":\"\xff\"}}] | []",
                   "invalid unicode code point at line 1 column 151"}),
    [](const auto& row) { return std::string(row.param.name); });

// A partial answer must not pass as an empty one. The first text is 18 bytes long and the missing
// member is noticed at its closing brace, which gives column 18.
TEST(CompareAnswer, MissingMemberOrTrailingTextFailsTheWholeAnswer) {
    EXPECT_EQ(outcome(Compare::from_bytes(R"({"status":"ahead"})")), "missing field `total_commits` at line 1 column 18");
    EXPECT_EQ(outcome(Compare::from_bytes(records::testing::read_fixture("code_host/compare_ahead.json") + "x")),
              "trailing characters at line 46 column 1");
}

// The three list readers share one cursor in turn, so a reader that stopped early or ran on would
// make the next one fail.
TEST(CompareReaders, EachLeavesTheCursorAfterItsValue) {
    json::Cursor cursor(R"([{"sha":"a"}, ["b"]] {"message":"m"} [] rest)", json::InputForm::bytes);
    // The two forms of a sha record, object and one-element array, may be mixed in the same list.
    EXPECT_EQ(read_sha_list(cursor), (std::vector<Sha>{{"a"}, {"b"}}));
    EXPECT_EQ(Message::deserialize(cursor), Message{"m"});
    // File::deserialize reads a list of files, not one file, so an empty list is a good result.
    EXPECT_EQ(File::deserialize(cursor), std::vector<File>{});
    // The cursor must stand at the r of the trailing word, which shows that the last reader took
    // nothing after its closing bracket.
    EXPECT_EQ(cursor.skip_whitespace(), 'r');

    // A single object is not taken as a list of one; it fails at its opening brace, column 1.
    json::Cursor not_a_list(R"({"sha":"a"})", json::InputForm::bytes);
    EXPECT_EQ(ApiCommit::deserialize(not_a_list).error().text(),
              "invalid type: map, expected a sequence at line 1 column 1");
}

TEST(CommitTitle, IsTheFirstLineWithoutItsCarriageReturn) {
    // The title is copied into a string while the temporary commit still exists, so the returned
    // text does not depend on it.
    const auto title = [](std::string message) {
        return std::string(ApiCommit{"s", {}, Message{std::move(message)}}.title());
    };
    EXPECT_EQ(title("Add saves\r\nbody"), "Add saves");
    EXPECT_EQ(title("Add saves\nbody\r\n"), "Add saves");
    EXPECT_EQ(title("One line only"), "One line only");
    // A carriage return is dropped only when a line feed follows it. Here there is none, so it
    // stays part of the title.
    EXPECT_EQ(title("ends in cr\r"), "ends in cr\r");
    EXPECT_EQ(title(""), "");
    // An empty first line gives an empty title; the second line is not moved up.
    EXPECT_EQ(title("\nsecond"), "");
}

// Builds an answer whose declared total and listed commits are set apart from each other, so that
// a test can make them disagree. The base and the merge base are both "b", which is the agreeing
// case.
Compare answer(std::string status, std::uint64_t total, std::size_t commits, std::vector<File> files) {
    Compare c{std::move(status), total, std::vector<ApiCommit>(commits), std::move(files), Sha{"b"}, Sha{"b"}};
    return c;
}

// Three conditions must hold together, and each false check breaks just one: the status, the
// requested base, and then the merge base.
TEST(CompareNotes, CountOnlyWhenAheadOfTheRequestedBase) {
    EXPECT_TRUE(answer("ahead", 0, 0, {}).histories_agree("b"));
    EXPECT_FALSE(answer("diverged", 0, 0, {}).histories_agree("b"));
    EXPECT_FALSE(answer("ahead", 0, 0, {}).histories_agree("c"));
    Compare moved_merge_base = answer("ahead", 0, 0, {});
    // base_commit still equals "b" here, so only the comparison with the merge base can give
    // false.
    moved_merge_base.merge_base_commit.sha = "m";
    EXPECT_FALSE(moved_merge_base.histories_agree("b"));
}

// Maintenance is the narrow answer and other the fallback: one foreign path, an empty file list or
// an incomplete answer is enough to fall back.
TEST(CompareNotes, HousekeepingOnlyWhenCompleteAndEveryPathIsHousekeeping) {
    const auto housekeeping = [](std::string_view path) { return path.starts_with("docs/") || path == "README.md"; };
    // README.md was moved from docs/old.md, so both its present and its former path satisfy the
    // predicate.
    const std::vector<File> docs{{"docs/a.md", std::nullopt}, {"README.md", "docs/old.md"}};
    EXPECT_EQ(answer("ahead", 1, 1, docs).change_kind(housekeeping), ChangeKind::maintenance);
    // The new path is housekeeping but the old one lay under src/, so the move took something out
    // of the sources and counts as other.
    EXPECT_EQ(answer("ahead", 1, 1, {{"docs/a.md", "src/a.rs"}}).change_kind(housekeeping), ChangeKind::other);
    EXPECT_EQ(answer("ahead", 1, 1, {{"src/main.rs", std::nullopt}}).change_kind(housekeeping), ChangeKind::other);
    // With no files a plain test of every path would be true for want of a counterexample, so the
    // empty list has to be ruled out separately.
    EXPECT_EQ(answer("ahead", 1, 1, {}).change_kind(housekeeping), ChangeKind::other);

    // Five commits are declared and four are listed, so the file list cannot be relied on either,
    // though both its files are housekeeping.
    const Compare fewer_commits = answer("ahead", 5, 4, docs);
    EXPECT_TRUE(fewer_commits.is_partial());
    EXPECT_EQ(fewer_commits.change_kind(housekeeping), ChangeKind::other);

    // The commit counts agree, so the length of the file list alone makes this partial. Reaching
    // partial_file_count is enough; one file fewer, checked below, is complete.
    const Compare many_files =
        answer("ahead", 1, 1, std::vector<File>(partial_file_count, File{"README.md", std::nullopt}));
    EXPECT_TRUE(many_files.is_partial());
    EXPECT_EQ(many_files.change_kind(housekeeping), ChangeKind::other);
    EXPECT_FALSE(
        answer("ahead", 1, 1, std::vector<File>(partial_file_count - 1, File{"README.md", std::nullopt})).is_partial());
    EXPECT_EQ(change_kind_word(ChangeKind::maintenance), "maintenance");
}

}  // namespace
}  // namespace kelvoranth::github
