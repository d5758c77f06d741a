// Developer mode's switches, the console run and the test harness run, sent
// as the page sends them;
// and the act runner saving nothing when asked to.
#include <gtest/gtest.h>

#include "actions/dispatch/dispatch_bench.h"
#include "launcher/jobs/job_queries.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

// `agent_access` also sets auto-approve, so a test that starts with both on can see each of them
// fall.
settings::Saved developer_saved(bool developer_mode, bool agent_access) {
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    saved.developer_mode = developer_mode;
    saved.agent_access = agent_access;
    saved.agent_runner_auto_approve = agent_access;
    return saved;
}

// Developer mode stays off throughout. `keep_log_history` is named only in the first message and
// must survive the two that follow; `verbose_builds` goes on and then off again.
TEST(SetDeveloper, ChangesOnlyTheSwitchesGivenAlsoWithDeveloperModeOff) {
    ActBench bench(developer_saved(false, false));
    EXPECT_EQ(bench.act(R"({"type":"set_developer","keep_log_history":true})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"set_developer","verbose_builds":true})"), "null");
    // Two switches in one message, moved in opposite directions.
    EXPECT_EQ(bench.act(R"({"type":"set_developer","verbose_builds":false,"diagnostics_builds":true})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        EXPECT_FALSE(s.settings.developer_mode);
        EXPECT_TRUE(s.settings.keep_log_history);
        EXPECT_FALSE(s.settings.verbose_builds);
        EXPECT_TRUE(s.settings.diagnostics_builds);
    });
}

// The fall goes one way: the mode takes the two agent switches down with it.
TEST(SetDeveloper, ModeOffTakesAgentAccessAndAutoApproveWithIt) {
    ActBench bench(developer_saved(true, true));
    // Sending the value the mode already has must not count as a change that clears agent access.
    EXPECT_EQ(bench.act(R"({"type":"set_developer","developer_mode":true})"), "null");
    bench.with_state([](const state::LauncherState& s) { EXPECT_TRUE(s.settings.agent_access); });
    EXPECT_EQ(bench.act(R"({"type":"set_developer","developer_mode":false})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        EXPECT_FALSE(s.settings.developer_mode);
        EXPECT_FALSE(s.settings.agent_access);
        EXPECT_FALSE(s.settings.agent_runner_auto_approve);
    });
}

// Either flag alone can open the way to a run. `answer` also tells whether a job must have
// started: only "null" means one did.
struct DevRunCase {
    const char* name;
    bool developer_mode;
    bool agent_access;
    std::string_view repo;
    std::string_view answer;
};

class DevRunGuards : public ::testing::TestWithParam<DevRunCase> {};

// The order of the checks shows in the first row: its project is unknown too, yet the answer
// speaks of Developer mode.
TEST_P(DevRunGuards, DeveloperModeFirstThenTheProject) {
    const DevRunCase& c = GetParam();
    ActBench bench(developer_saved(c.developer_mode, c.agent_access));
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":")" + std::string(c.repo) + "\"}"), c.answer);
    // Derived from the answer, so a row cannot expect a refusal and a running job at once.
    const bool started = c.answer == "null";
    bench.with_state([&](const state::LauncherState& s) {
        auto main = s.main_job->lock();
        EXPECT_EQ((*main)->running, started);
        if (started) {
            EXPECT_EQ((*main)->repo, c.repo);
        }
    });
    // A job's body waits at the bench's gate, so `running` could be read above without racing the
    // job's end. Opened now to let a started job finish.
    bench.bench().open_gate();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DevRunGuards,
    ::testing::Values(
        DevRunCase{"mode_off_before_the_lookup", false, false, "no/such", "ERROR: Turn on Developer mode first."},
        DevRunCase{"unknown_project", true, false, "no/such", "ERROR: That project is no longer in the list."},
        DevRunCase{"agent_access_counts_as_developer_mode", false, true, "Owner/Game", "null"},
        DevRunCase{"developer_mode", true, false, "Owner/Game", "null"}),
    [](const ::testing::TestParamInfo<DevRunCase>& row) { return std::string(row.param.name); });

// The first run is held at the closed gate, so the second message is certain to meet a running
// job.
TEST(DevRun, RefusedWhileAJobRuns) {
    ActBench bench(developer_saved(true, false));
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":"Owner/Game"})"), "ERROR: Wait for the current job to finish.");
    bench.bench().open_gate();
}

// Carries the whole message rather than a project, because the rows also vary the scenario and the
// optional minutes.
struct HarnessRunCase {
    const char* name;
    bool developer_mode;
    bool harness_on;
    std::string_view message;
    std::string_view answer;
};

class HarnessRunGuards : public ::testing::TestWithParam<HarnessRunCase> {};

// The refusing rows show the order: with the mode off or the harness off, the project is unknown
// as well, but the earlier check gives the answer.
TEST_P(HarnessRunGuards, DeveloperModeHarnessProjectThenScenario) {
    const HarnessRunCase& c = GetParam();
    // Agent access is kept off, so `developer_mode` alone decides the first check.
    settings::Saved saved = developer_saved(c.developer_mode, false);
    saved.harness_on = c.harness_on;
    ActBench bench(std::move(saved));
    EXPECT_EQ(bench.act(c.message), c.answer);
    bench.with_state(
        [&](const state::LauncherState& s) { EXPECT_EQ((*s.main_job->lock())->running, c.answer == "null"); });
    bench.bench().open_gate();
}

// Scenario names are matched by exact case: "boot" starts a job while "Boot" is refused as
// unknown. The last row shows that `minutes` may be added to the same message.
INSTANTIATE_TEST_SUITE_P(
    Table, HarnessRunGuards,
    ::testing::Values(
        HarnessRunCase{"mode_off", false, true, R"({"type":"harness_run","repo":"no/such","scenario":"boot"})",
                       "ERROR: Turn on Developer mode first."},
        HarnessRunCase{"harness_off", true, false, R"({"type":"harness_run","repo":"no/such","scenario":"boot"})",
                       "ERROR: Turn on the test harness first (Settings › Developer › Test harness)."},
        HarnessRunCase{"unknown_project", true, true, R"({"type":"harness_run","repo":"no/such","scenario":"boot"})",
                       "ERROR: That project is no longer in the list."},
        HarnessRunCase{"unknown_scenario", true, true, R"({"type":"harness_run","repo":"Owner/Game","scenario":"Boot"})",
                       "ERROR: No test harness scenario is named Boot."},
        HarnessRunCase{"boot", true, true, R"({"type":"harness_run","repo":"Owner/Game","scenario":"boot"})", "null"},
        HarnessRunCase{"boot_for_minutes", true, true,
                       R"({"type":"harness_run","repo":"Owner/Game","scenario":"boot","minutes":3})", "null"}),
    [](const ::testing::TestParamInfo<HarnessRunCase>& row) { return std::string(row.param.name); });

// The command line saves where its command says, never inside the runner.
TEST(ActRunner, SavesNothingWhenAskedTo) {
    // Both roads change the live state; they differ only in whether the settings text is written
    // afterwards.
    ActBench bench(developer_saved(false, false));
    // The text starts empty, so any save at all would show in the next check.
    EXPECT_EQ(bench.settings_text(), "");
    EXPECT_EQ(bench.act_saving_nothing(R"({"type":"set_developer","verbose_builds":true})"), "null");
    EXPECT_EQ(bench.settings_text(), "") << "nothing written";
    bench.with_state([](const state::LauncherState& s) { EXPECT_TRUE(s.settings.verbose_builds); });
    // The state already holds `true` from the message before, so this write does not depend on the
    // message altering anything: the change left unsaved earlier is written now.
    EXPECT_EQ(bench.act(R"({"type":"set_developer","verbose_builds":true})"), "null");
    EXPECT_NE(bench.settings_text(), "") << "the page's road writes what changed";
}

}  // namespace
}  // namespace kelvoranth::actions
