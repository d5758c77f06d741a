/*
 * Checks how launch switches, kept as lines of NAME=value, are edited and how a project's own
 * switch line is applied to a run. The first half gives set_env_line a text and a list of pairs
 * and compares the whole result. The second half gives apply_repo_switch_line a job, which keeps
 * the repo and pairs to save, and the run's text, which is changed in place. Its steps run in
 * order: read the pairs, set them, read them back, and save them if they all stayed.
 */
#include "install/repo_switch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install/env_lines.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs are applied in their order, so with A=1 and then A=2 on an empty text the first adds a
// line and the second replaces it.
struct SetCase {
    std::string name;
    std::string text;
    Pairs switches;
    std::string expected;
};

class SetEnvLine : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetEnvLine, SetsTheFirstLineOfEachNameOrAppendsOne) {
    EXPECT_EQ(set_env_line(GetParam().text, GetParam().switches), GetParam().expected);
}

// In the second row the blank line goes, the indented B=2 becomes B=3 without its indent, and C=4
// is added at the end. Names are matched whole, so neither "A " nor AB counts as A.
INSTANTIATE_TEST_SUITE_P(
    Edits, SetEnvLine,
    ::testing::Values(SetCase{"empty text gains the line", "", {{"A", "1"}}, "A=1"},
                      SetCase{"blank dropped indented replaced whole new appended",
                              "A=1\n\n  B=2",
                              {{"B", "3"}, {"C", "4"}},
                              "A=1\nB=3\nC=4"},
                      SetCase{"only the first line of a name", "A=1\nA=1", {{"A", "9"}}, "A=9\nA=1"},
                      SetCase{"set in place with later lines kept", "A=0\nB=1\nA=2\n", {{"A", "3"}}, "A=3\nB=1\nA=2"},
                      SetCase{"space before equals is another name", "A =1", {{"A", "2"}}, "A =1\nA=2"},
                      SetCase{"longer name is another name", "AB=1", {{"A", "2"}}, "AB=1\nA=2"},
                      SetCase{"carriage returns go with the line ends", "A=1\r\nB=2\r\n", {{"B", "5"}}, "A=1\nB=5"},
                      SetCase{"a name twice in the pairs", "", {{"A", "1"}, {"A", "2"}}, "A=2"},
                      SetCase{"lines without equals stay, blank ones go", "# note\n \t\nA=1\n", {}, "# note\nA=1"}),
    kv_test::RowName{});

constexpr std::string_view repo = "owner/demo";

std::optional<std::pair<std::string, Pairs>> saved(Guarded<jobs::Job>& job) { return (*job.lock())->switches_result; }

TEST(RepoSwitchLine, WithoutAPairChangesNothing) {
    // Two ways to have no pairs: no line at all, and text without an equals sign.
    for (const std::optional<std::string>& line :
         {std::optional<std::string>(), std::optional<std::string>("just words\nno pairs here")}) {
        Guarded<jobs::Job> job;
        (*job.lock())->switches_result = std::pair{std::string("other/repo"), Pairs{{"X", "1"}}};
        // The blank first line would be dropped by an edit, so finding it afterwards shows that
        // the text was not touched.
        std::string env = "\nQUASTEL_FPS=60";
        EXPECT_EQ(apply_repo_switch_line(job, repo, env, line),
                  std::unexpected(std::string("the repo's switch line could not be read.")));
        EXPECT_EQ(env, "\nQUASTEL_FPS=60");
        EXPECT_EQ(saved(job), std::pair(std::string("other/repo"), Pairs{{"X", "1"}}));
    }
}

// The run's switches are edited in place, and a second fix for the same
// project merges into what the first asked to be saved.
TEST(RepoSwitchLine, SetsReadsBackAndMergesForTheSameRepo) {
    Guarded<jobs::Job> job;
    std::string env = "\nQUASTEL_FPS=60\nB=0";
    EXPECT_EQ(apply_repo_switch_line(job, repo, env, std::string("A=1\r\nB=2")),
              "Set A=1, B=2 from the project's own notes and read it back; saved for the next Play.");
    // B is replaced where it stands and A is added at the end, although the line names A first.
    // The saved pairs keep the line's order.
    EXPECT_EQ(env, "QUASTEL_FPS=60\nB=2\nA=1");
    EXPECT_EQ(saved(job), std::pair(std::string(repo), Pairs{{"A", "1"}, {"B", "2"}}));

    EXPECT_EQ(apply_repo_switch_line(job, repo, env, std::string("B=3\nC=4")),
              "Set B=3, C=4 from the project's own notes and read it back; saved for the next Play.");
    EXPECT_EQ(env, "QUASTEL_FPS=60\nB=3\nA=1\nC=4");
    EXPECT_EQ(saved(job), std::pair(std::string(repo), Pairs{{"A", "1"}, {"B", "3"}, {"C", "4"}}));

    // The repository text compares exactly: another spelling starts afresh.
    ASSERT_TRUE(apply_repo_switch_line(job, "Owner/Demo", env, std::string("D=5")));
    // The pairs saved for owner/demo are replaced, not merged, so A, B and C are gone.
    EXPECT_EQ(saved(job), std::pair(std::string("Owner/Demo"), Pairs{{"D", "5"}}));
}

// A NAME that begins with a space is appended as it is, but no line of the
// switch text reads as it once trimmed.
TEST(RepoSwitchLine, ANameWithLeadingSpaceFailsTheReadBack) {
    Guarded<jobs::Job> job;
    std::string env = "A=1";
    EXPECT_EQ(apply_repo_switch_line(job, repo, env, std::string("B=2\n C=3")),
              std::unexpected(std::string(" C=3 did not stay in the launch switches.")));
    // The failure comes after the edit, so the text keeps both new lines. A caller cannot take an
    // error to mean that the switches are unchanged.
    EXPECT_EQ(env, "A=1\nB=2\n C=3");
    EXPECT_FALSE(saved(job));
}

}  // namespace
}  // namespace kelvoranth::install
