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

class VerdictFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(VerdictFileNames, CountOnlyTheVerdictForm) { EXPECT_EQ(is_verdict_file_name(GetParam().file), GetParam().is_verdict); }

INSTANTIATE_TEST_SUITE_P(
    Names, VerdictFileNames,
    testing::Values(NameCase{"written_form", "owner_game-20250101T120000Z.json", true},
                    NameCase{"prefix_with_dashes", "a-b-c-20250101T120000Z.json", true},
                    NameCase{"plain_json", "x.json", false},
                    NameCase{"letter_in_stamp", "owner_game-2025O101T120000Z.json", false},
                    NameCase{"no_prefix", "-20250101T120000Z.json", false},
                    NameCase{"no_dash", "owner_game20250101T120000Z.json", false},
                    NameCase{"short_stamp", "owner_game-20250101T12000Z.json", false},
                    NameCase{"other_extension", "owner_game-20250101T120000Z.json.tmp-abc123", false},
                    NameCase{"no_zone", "owner_game-20250101T1200000.json", false}),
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
    const std::vector<std::string> others{"owner_game-extra-20200101T000000Z.json", "owner_game-extra-20200102T000000Z.json",
                                          "owner-20200101T000000Z.json", "owner_game-notes.json", "x.json"};
    for (const std::string& name : others) records::testing::write_file(folder / name, "{}");

    Verdict verdict;
    for (int i = 0; i < 51; ++i) {
        verdict.finished_at = static_cast<std::uint64_t>(i);
        ASSERT_TRUE(write_verdict_file(folder, "owner_game", verdict, new_year + std::chrono::minutes(i), keep));
    }

    const std::vector<std::filesystem::path> own = list_verdict_files(folder, "owner_game");
    ASSERT_EQ(own.size(), kept_verdict_files);
    EXPECT_EQ(own.front().filename(), "owner_game-20250101T125000Z.json");
    EXPECT_EQ(own.back().filename(), "owner_game-20250101T120100Z.json");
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

    const std::vector<StoredVerdict> own = read_verdict_files(folder, "p");
    ASSERT_EQ(own.size(), 2U);
    EXPECT_EQ(own[0].file, "p-20250101T120001Z.json");
    EXPECT_EQ(own[0].verdict, newer);
    EXPECT_EQ(own[1].verdict, older);

    const std::vector<StoredVerdict> all = read_verdict_files(folder, std::nullopt);
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].file, "q-20250101T120002Z.json");
    EXPECT_TRUE(read_verdict_files(folder / "missing", std::nullopt).empty());
}

TEST(VerdictScrub, ReachesStringsAtAnyDepthAndLeavesKeysAndNumbers) {
    json::Value tree = *json::parse_text(R"({"secret":["secret",{"secret":"a secret"}],"n":7,"b":true})");
    scrub_strings(tree, [](std::string_view text) { return text == "secret" ? std::string("<private>") : std::string(text) + "!"; });
    EXPECT_EQ(json::to_text(tree), R"({"b":true,"n":7,"secret":["<private>",{"secret":"a secret!"}]})");
}

}  // namespace
}  // namespace kelvoranth::harness
