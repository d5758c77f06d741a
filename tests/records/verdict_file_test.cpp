// Verdict files: their names, the scrubbed indented write, the newest-50 rule
// per project and the reading back.
#include "records/verdict_file.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::harness {
namespace {

using namespace std::chrono_literals;
using records::testing::TempDir;

// 2025-01-01 12:00:00 UTC.
constexpr std::chrono::system_clock::time_point new_year{std::chrono::seconds{1735732800}};

std::string keep(std::string_view text) { return std::string(text); }

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

TEST(VerdictFileName, IsTheCleanedSlugAndTheUtcTime) {
    EXPECT_EQ(verdict_file_name("owner_name", new_year), "owner_name-20250101T120000Z.json");
    EXPECT_EQ(verdict_file_name("git-0a1b/..\\x y\u00e9", new_year + 59s), "git-0a1b_.._x_y_-20250101T120059Z.json");
    EXPECT_EQ(verdict_file_prefix("a.b-c_D9"), "a.b-c_D9");
    EXPECT_EQ(verdict_file_name("p", std::chrono::system_clock::time_point{}), "p-19700101T000000Z.json");
}

struct NameCase {
    std::string_view name;
    std::string_view file;
    bool is_verdict;
};

class VerdictFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(VerdictFileNames, CountOnlyTheVerdictFormInSafeBytes) {
    EXPECT_EQ(is_verdict_file_name(GetParam().file), GetParam().is_verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Names, VerdictFileNames,
    ::testing::Values(
        NameCase{"written_form", "owner_game-20250101T120000Z.json", true},
        NameCase{"prefix_with_dashes", "a-b-c-20250101T120000Z.json", true}, NameCase{"plain_json", "x.json", false},
        NameCase{"letter_in_stamp", "owner_game-2025O101T120000Z.json", false},
        NameCase{"no_prefix", "-20250101T120000Z.json", false},
        NameCase{"no_dash", "owner_game20250101T120000Z.json", false},
        NameCase{"short_stamp", "owner_game-20250101T12000Z.json", false},
        NameCase{"other_extension", "owner_game-20250101T120000Z.json.tmp-abc123", false},
        NameCase{"no_zone", "owner_game-20250101T1200000.json", false},
        NameCase{"upper_case_extension", "owner_name-20261201T093012Z.JSON", false},
        NameCase{"lower_case_stamp_letters", "owner_name-20261201t093012z.json", false},
        NameCase{"stamp_not_last", "owner_name-20261201T093012Z-x.json", false},
        NameCase{"month_thirteen_counts", "owner_name-20261301T993012Z.json", true},
        NameCase{"slash", "a/b-20261201T093012Z.json", false},
        NameCase{"dot_dot_slash", "../b-20261201T093012Z.json", false},
        NameCase{"backslash", "a\\b-20261201T093012Z.json", false},
        NameCase{"colon", "c:b-20261201T093012Z.json", false}, NameCase{"space", "a b-20261201T093012Z.json", false},
        NameCase{"non_ascii_letter", "caf\u00e9-20261201T093012Z.json", false},
        NameCase{"dots_alone_are_safe", "..-20261201T093012Z.json", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(VerdictFileWrite, ScrubsEveryTextAndWritesIndentedSortedJson) {
    const TempDir data;
    Verdict verdict;
    verdict.version = verdict_version;
    verdict.repo = "dana/game";
    verdict.scenario = "boot";
    verdict.result = VerdictResult::pass;
    verdict.finished_at = 1735732800;
    verdict.markers = {MarkerHit{"pass", "ready", "ready for dana at /home/dana", 2.0}};
    verdict.run_log = "/home/dana/logs/run.log";
    verdict.crashes = {"/home/dana/crashes.log:"};
    const Scrubber scrub = [](std::string_view text) {
        std::string out(text);
        for (std::size_t at = out.find("dana"); at != std::string::npos; at = out.find("dana", at + 9))
            out.replace(at, 4, "<private>");
        return out;
    };

    const std::filesystem::path folder = verdict_folder(data.path());
    const auto written = write_verdict_file(folder, "dana_game", verdict, new_year, scrub);
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(*written, data.path() / "logs" / "harness" / "dana_game-20250101T120000Z.json");
    EXPECT_EQ(records::testing::read_file(*written), records::testing::read_fixture("harness/verdict_scrubbed.json"));
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"dana_game-20250101T120000Z.json"});
}

TEST(VerdictFileWrite, KeepsTheNewestFiftyOfOneProjectOnly) {
    const TempDir data;
    const std::filesystem::path folder = verdict_folder(data.path());
    std::filesystem::create_directories(folder);
    // Neighbours: a project whose name begins with this one's, and one whose
    // name this one's begins with; plus files that are no verdicts.
    const std::vector<std::string> others{"owner_game-extra-20200101T000000Z.json",
                                          "owner_game-extra-20200102T000000Z.json", "owner-20200101T000000Z.json",
                                          "owner_game-notes.json", "x.json"};
    for (const std::string& name : others) records::testing::write_file(folder / name, "{}");

    Verdict verdict;
    for (int i = 0; i < 51; ++i) {
        verdict.finished_at = static_cast<std::uint64_t>(i);
        ASSERT_TRUE(write_verdict_file(folder, "owner_game", verdict, new_year + std::chrono::minutes(i), keep));
    }

    const std::vector<std::string> own = list_verdict_files(folder, "owner_game");
    ASSERT_EQ(own.size(), kept_verdict_files);
    EXPECT_EQ(own.front(), "owner_game-20250101T125000Z.json");
    EXPECT_EQ(own.back(), "owner_game-20250101T120100Z.json");
    EXPECT_FALSE(std::filesystem::exists(folder / "owner_game-20250101T120000Z.json"));
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;

    // The neighbour's own write prunes nothing of this project.
    ASSERT_TRUE(write_verdict_file(folder, "owner_game-extra", verdict, new_year, keep));
    EXPECT_EQ(list_verdict_files(folder, "owner_game").size(), kept_verdict_files);
    EXPECT_EQ(list_verdict_files(folder, "owner_game-extra").size(), 3U);
    EXPECT_EQ(list_verdict_files(folder, std::nullopt).size(), kept_verdict_files + 4);
}

TEST(VerdictFileWrite, FailsWithTheSystemsReasonWhenTheFolderCannotBeMade) {
    const TempDir data;
    records::testing::write_file(data.path() / "logs", "a file where the folder belongs");
    const auto written = write_verdict_file(verdict_folder(data.path()), "p", Verdict{}, new_year, keep);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), "Not a directory");
}

TEST(VerdictFileRead, NewestFirstSkippingWhatIsNoVerdict) {
    const TempDir data;
    const std::filesystem::path folder = data.path();
    Verdict older;
    older.scenario = "older";
    Verdict newer;
    newer.scenario = "newer";
    ASSERT_TRUE(write_verdict_file(folder, "p", older, new_year, keep));
    ASSERT_TRUE(write_verdict_file(folder, "p", newer, new_year + 1s, keep));
    ASSERT_TRUE(write_verdict_file(folder, "q", older, new_year + 2s, keep));
    records::testing::write_file(folder / "p-20250101T130000Z.json", R"({"result":"maybe"})");
    records::testing::write_file(folder / "p-20250101T130001Z.json", "{\"repo\":\"\xff\"}");
    records::testing::write_file(folder / "p-2025010XT130002Z.json", "{}");
    std::filesystem::create_directory(folder / "p-20250101T130003Z.json");

    const std::vector<StoredVerdict> own = load_verdicts(folder, "p", kept_verdict_files);
    ASSERT_EQ(own.size(), 2U);
    EXPECT_EQ(own[0].file, "p-20250101T120001Z.json");
    EXPECT_EQ(own[0].verdict, newer);
    EXPECT_EQ(own[1].verdict, older);

    const std::vector<StoredVerdict> all = load_verdicts(folder, std::nullopt, kept_verdict_files);
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].file, "q-20250101T120002Z.json");
    EXPECT_TRUE(load_verdicts(folder / "missing", std::nullopt, kept_verdict_files).empty());
}

TEST(VerdictListing, SplitsANameAtItsLastDash) {
    const auto plain = parse_verdict_file_name("owner_name-20261201T093012Z.json");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->stem, "owner_name");
    EXPECT_EQ(plain->stamp, "20261201T093012Z");
    const auto dashed = parse_verdict_file_name("my-game-20261201T093012Z.json");
    ASSERT_TRUE(dashed.has_value());
    EXPECT_EQ(dashed->stem, "my-game");
    EXPECT_FALSE(parse_verdict_file_name("-20261201T093012Z.json").has_value());
    EXPECT_FALSE(parse_verdict_file_name("owner_name-2026121T093012Z.json").has_value());
    EXPECT_FALSE(parse_verdict_file_name("owner_name-20261201T093012Z.json.tmp").has_value());
}

TEST(VerdictListing, AProjectOwnsOnlyTheNamesWhoseStemIsItsOwn) {
    const TempDir data;
    const std::filesystem::path folder = data.path();
    for (const char* name : {"a-b-20261201T093012Z.json", "a-20261201T093013Z.json", "a-b-c-20261201T093014Z.json"})
        records::testing::write_file(folder / name, "{}");
    EXPECT_EQ(list_verdict_files(folder, "a"), std::vector<std::string>{"a-20261201T093013Z.json"});
    EXPECT_EQ(list_verdict_files(folder, "a-b"), std::vector<std::string>{"a-b-20261201T093012Z.json"});
    // A slug is cleaned as the writer names its files.
    EXPECT_EQ(list_verdict_files(folder, "a/b"), std::vector<std::string>{});
}

TEST(VerdictListing, AllProjectsComeByStampThenByNameBothNewestFirst) {
    const TempDir data;
    const std::filesystem::path folder = data.path();
    for (const char* name : {"p-20261201T000001Z.json", "q-20261201T000003Z.json", "r-20261201T000002Z.json",
                             "a-20261201T000002Z.json", "p-20261201T000004Z.json"})
        records::testing::write_file(folder / name, "{}");
    EXPECT_EQ(list_verdict_files(folder, std::nullopt),
              (std::vector<std::string>{"p-20261201T000004Z.json", "q-20261201T000003Z.json", "r-20261201T000002Z.json",
                                        "a-20261201T000002Z.json", "p-20261201T000001Z.json"}));
    EXPECT_TRUE(list_verdict_files(folder / "missing", std::nullopt).empty());
}

TEST(VerdictListing, ASubfolderNamedLikeAVerdictIsListedButDoesNotRead) {
    const TempDir data;
    std::filesystem::create_directory(data.path() / "p-20261201T000001Z.json");
    EXPECT_EQ(list_verdict_files(data.path(), "p"), std::vector<std::string>{"p-20261201T000001Z.json"});
    EXPECT_FALSE(read_verdict(data.path(), "p-20261201T000001Z.json").has_value());
    EXPECT_TRUE(load_verdicts(data.path(), "p", 1).empty());
}

struct StoredCase {
    std::string_view name;
    std::string_view text;
    bool reads;
};

class VerdictFileText : public ::testing::TestWithParam<StoredCase> {};

TEST_P(VerdictFileText, ReadsOnlyTheStrictRecord) {
    const TempDir data;
    records::testing::write_file(data.path() / "p-20261201T000001Z.json", std::string(GetParam().text));
    EXPECT_EQ(read_verdict(data.path(), "p-20261201T000001Z.json").has_value(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VerdictFileText,
    ::testing::Values(StoredCase{"empty_object", "{}", true},
                      StoredCase{"unknown_key_with_any_value", R"({"extra":[1,{"a":null}],"repo":"o/g"})", true},
                      StoredCase{"repo_twice", R"({"repo":"a","repo":"b"})", false},
                      StoredCase{"timeout_with_a_fraction", R"({"timeout_s":60.0})", false},
                      StoredCase{"negative_exit_code", R"({"exit_code":-1})", true},
                      StoredCase{"negative_peak", R"({"peak_ram_bytes":-1})", false},
                      StoredCase{"whole_duration", R"({"duration_s":41})", true},
                      StoredCase{"other_version", R"({"version":7})", true}, StoredCase{"second_value", "{} {}", false},
                      StoredCase{"stray_character", "{}x", false}, StoredCase{"trailing_blank_lines", "{}\r\n\n\n", true},
                      StoredCase{"invalid_utf8", "{\"repo\":\"\xc3\"}", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(VerdictListing, AnEmptyObjectReadsAsAnErrorVerdictWithNothingSet) {
    const TempDir data;
    records::testing::write_file(data.path() / "p-20261201T000001Z.json", "{}");
    const auto stored = read_verdict(data.path(), "p-20261201T000001Z.json");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->file, "p-20261201T000001Z.json");
    EXPECT_EQ(stored->verdict, Verdict{});
    EXPECT_EQ(stored->verdict.result, VerdictResult::error);
}

TEST(VerdictListing, ALimitCountsOnlyTheFilesThatRead) {
    const TempDir data;
    const std::filesystem::path folder = data.path();
    // Newest first: 5, 4 (does not read), 3, 2, 1.
    for (int second = 1; second <= 5; ++second) {
        Verdict verdict;
        verdict.scenario = "run" + std::to_string(second);
        ASSERT_TRUE(write_verdict_file(folder, "p", verdict, new_year + std::chrono::seconds(second), keep));
    }
    records::testing::write_file(folder / "p-20250101T120004Z.json", R"({"result":"maybe"})");

    const std::vector<StoredVerdict> loaded = load_verdicts(folder, "p", 3);
    ASSERT_EQ(loaded.size(), 3U);
    EXPECT_EQ(loaded[0].verdict.scenario, "run5");
    EXPECT_EQ(loaded[1].verdict.scenario, "run3");
    EXPECT_EQ(loaded[2].verdict.scenario, "run2");
    EXPECT_EQ(loaded[1].file, "p-20250101T120003Z.json");
}

TEST(VerdictScrub, ReachesStringsAtAnyDepthAndLeavesKeysAndNumbers) {
    json::Value tree = *json::parse_text(R"({"secret":["secret",{"secret":"a secret"}],"n":7,"b":true})");
    scrub_strings(tree, [](std::string_view text) {
        return text == "secret" ? std::string("<private>") : std::string(text) + "!";
    });
    EXPECT_EQ(json::to_text(tree), R"({"b":true,"n":7,"secret":["<private>",{"secret":"a secret!"}]})");
}

}  // namespace
}  // namespace kelvoranth::harness
