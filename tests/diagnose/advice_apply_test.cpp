// Applying known-problems advice from the page: the row offers it, the action
// writes its switch into the project's own switches, and the next view no
// longer offers it.
#include <gtest/gtest.h>

#include <memory>

#include "actions/dispatch/dispatch_bench.h"
#include "actions/job_start.h"
#include "install/env_lines.h"
#include "launcher/links/links.h"
#include "launcher/state/job_slots.h"
#include "view/view.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

// Runs the apply_advice action against a launcher state with one custom project and follows the
// advice from the project's row in the view to the stored switches. Each test starts from
// saved_with_project and calls probe before it expects an offer, because the advice depends on the
// PC profile and on the Windows hook. The state is reached through the bench's with_state, the
// action through act, whose answer is "null" or a sentence starting with "ERROR: ". The table at
// the end checks merge_env_lines by itself, the merging of switches into existing text.
constexpr std::string_view repo = "ostrel/Quastel-NVIDIA";
// The id has to equal the one the row offers, which the first test checks before it sends this.
constexpr std::string_view apply =
    R"({"type":"apply_advice","repo":"ostrel/Quastel-NVIDIA","id":"quastel-nvidia-commit-pipeline-workers"})";

settings::Saved saved_with_project() {
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    saved.custom.push_back(state::testing_support::project_of(std::string(repo)));
    // The second line already sets the switch to 8, with a blank before the "=", so applying the
    // advice has to replace a line and not merely add one.
    saved.extra_env = "QUASTEL_TRACE=1\nQUASTEL_PIPELINE_WORKERS =8";
    return saved;
}

// A probed 16 GB PC with an NVIDIA card; `on_windows` is the test hook that
// lets advice meant for Windows alone apply on this system.
void probe(state::LauncherState& state, bool on_windows) {
    records::PcProfile profile;
    profile.ram_gb = 16.0;
    profile.gpus.push_back({"NVIDIA GeForce RTX 4060", records::GpuVendorKind::NVIDIA, 8.0});
    **state.pc->lock() = profile;
    // The services are copied, changed and put back as a new shared object, so a holder of the
    // former pointer sees no change.
    auto services = std::make_shared<jobs::JobServices>(*state.job_services);
    services->pc_counts_as_windows = on_windows;
    state.job_services = std::move(services);
}

std::vector<view::AdviceRow> row_advice(state::LauncherState& state) {
    // A fresh memory for each call keeps anything remembered from an earlier view out of the
    // result.
    view::ViewMemory memory;
    const view::View shown = view::build_view(state, memory);
    for (const view::ProjectRow& row : shown.custom)
        if (row.repo == repo) return row.advice;
    // Two tests expect an empty list, so a missing row must fail here instead of passing for a row
    // without advice.
    ADD_FAILURE() << "no row for the project";
    return {};
}

TEST(ApplyAdvice, OfferedOnTheRowWrittenByTheActionThenNoLongerOffered) {
    ActBench bench(saved_with_project());
    const auto offered = bench.with_state([](state::LauncherState& state) {
        probe(state, true);
        return row_advice(state);
    });
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(offered[0].id, "quastel-nvidia-commit-pipeline-workers");
    EXPECT_EQ(offered[0].switch_line, "QUASTEL_PIPELINE_WORKERS=2");
    EXPECT_FALSE(offered[0].recommended);

    EXPECT_EQ(bench.act(apply), "null");
    EXPECT_TRUE(bench.raised());
    // The line with a blank before "=" still sets the name: it goes, the new line comes last.
    const auto switches = bench.with_state(
        [](state::LauncherState& state) { return state.settings.project_launch.at(links::repo_key(repo)).switches; });
    EXPECT_EQ(switches, "QUASTEL_TRACE=1\nQUASTEL_PIPELINE_WORKERS=2");
    // The switch must be in the settings text as well as in the state held in memory.
    EXPECT_NE(bench.settings_text().find("QUASTEL_PIPELINE_WORKERS=2"), std::string::npos);

    EXPECT_TRUE(bench.with_state([](state::LauncherState& state) { return row_advice(state); }).empty());
    // Once followed, the advice no longer holds, so sending the same action again is refused.
    EXPECT_EQ(bench.act(apply), "ERROR: That setting does not apply to this PC any more.");
}

TEST(ApplyAdvice, RefusedWhereTheAdviceDoesNotApply) {
    ActBench bench(saved_with_project());
    // Probed, but not as a Windows PC: the Windows-only advice does not hold.
    EXPECT_TRUE(bench
                    .with_state([](state::LauncherState& state) {
                        probe(state, false);
                        return row_advice(state);
                    })
                    .empty());
    EXPECT_EQ(bench.act(apply), "ERROR: That setting does not apply to this PC any more.");
    EXPECT_FALSE(bench.raised());
    EXPECT_EQ(bench.act(R"({"type":"apply_advice","repo":"someone/Else","id":"x"})"),
              "ERROR: That project is no longer in the list.");
    // Ids are compared by exact case. This PC is not probed as Windows either, so the answer is
    // the same as for the id in its usual spelling.
    EXPECT_EQ(
        bench.act(
            R"({"type":"apply_advice","repo":"ostrel/Quastel-NVIDIA","id":"QUASTEL-NVIDIA-COMMIT-PIPELINE-WORKERS"})"),
        "ERROR: That setting does not apply to this PC any more.");
}

TEST(ApplyAdvice, WaitsForTheRunningJob) {
    ActBench bench(saved_with_project());
    bench.with_state([](state::LauncherState& state) {
        probe(state, true);
        // The running job belongs to another project, which shows that any job in progress holds
        // the action back, not just one for the same repo.
        jobs::JobKind kind;
        kind.id = jobs::KindId::Play;
        ASSERT_TRUE(actions::start_job(state, state.changed, state::testing_support::project_of("Owner/Other"), kind));
    });
    (void)bench.raised();
    EXPECT_EQ(bench.act(apply), "ERROR: Wait for the current job to finish.");
    // The flag was read once after the job started, which cleared what the start had raised; a
    // false here therefore speaks for the refused action alone.
    EXPECT_FALSE(bench.raised());
    // The refusal comes before any write: the project does not even get an empty launch entry.
    EXPECT_FALSE(bench.with_state(
        [](state::LauncherState& state) { return state.settings.project_launch.contains(links::repo_key(repo)); }));
}

struct MergeCase {
    const char* name;
    std::string text;
    install::SwitchMap switches;
    std::string merged;
};

class MergeEnvLines : public ::testing::TestWithParam<MergeCase> {};

// The result has no trailing line break even where the text ended in one, and the new lines follow
// the order of the names, not the order in which the case lists them.
TEST_P(MergeEnvLines, DropsTheNamesLinesAndAppendsInNameOrder) {
    EXPECT_EQ(install::merge_env_lines(GetParam().text, GetParam().switches), GetParam().merged);
}

// In the first case "QUASTEL_A = 1" counts as a line for QUASTEL_A because the name is trimmed; it
// is dropped and "QUASTEL_A=5" goes after the untouched QUASTEL_B. In the second, B is given
// before A but A is written first, and the \r of each kept line disappears.
INSTANTIATE_TEST_SUITE_P(
    Table, MergeEnvLines,
    ::testing::Values(
        MergeCase{"trimmed_name_replaced", "QUASTEL_A = 1\nQUASTEL_B=2", {{"QUASTEL_A", "5"}}, "QUASTEL_B=2\nQUASTEL_A=5"},
        MergeCase{"blank_and_comment_lines_kept_crlf_dropped",
                  "# note\r\n\r\nQUASTEL_A=1\r\n",
                  {{"QUASTEL_B", "2"}, {"QUASTEL_A", "3"}},
                  "# note\n\nQUASTEL_A=3\nQUASTEL_B=2"},
        MergeCase{"every_line_of_the_name_goes", "A=1\nB=2\nA=3", {{"A", "9"}}, "B=2\nA=9"},
        MergeCase{"empty", "", {}, ""}),
    [](const ::testing::TestParamInfo<MergeCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::actions
