// Developer mode's actions: their guards in order, their sentences, and what
// they change.
#include <gmock/gmock.h>

#include "agent_run_bench.h"
#include "devmode/kit/kit.h"
#include "view/developer/view_parts.h"

namespace kelvoranth::agent_runner {
namespace {

using testing_support::AgentRunBench;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Sends JSON action messages to a bench through `act` and compares the answers: "null" for an
// accepted action, a sentence starting with "ERROR: " for a refusal, and JSON for a query. Guard
// tests begin where several checks would fail at once and then clear them one by one, so the
// sentence that comes back pins their order. Effects are read afterwards from the settings, the
// event list, the built view or files on disk. Agent runs use fake programs that follow a JSON
// plan and leave records behind, so a test must wait for the event or the end it needs before
// reading them.
constexpr std::string_view dev_off = "ERROR: Turn on Developer mode first.";
// Also the answer when just one of the three conditions is missing: the tests get it with the
// runner's switch off, and with agent access off while Developer mode is on.
constexpr std::string_view runner_off =
    "ERROR: The agent runner needs Developer mode, agent access and its own switch on.";

class DevActions : public ::testing::Test {
protected:
    // The settings as they are now, and a change made under the state lock.
    settings::Saved settings() {
        // The lambda returns the settings by value, so the copy is made inside the callback. An
        // expectation sees a snapshot and must call this again after the next action.
        return bench.actions().with_state([](state::LauncherState& s) { return s.settings; });
    }
    template <class F>
    void change(F f) {
        // Edits the settings directly, without an action message, so a test can set up
        // combinations that an action's guards would refuse. The returned 0 carries no meaning.
        bench.actions().with_state([&](state::LauncherState& s) {
            f(s.settings);
            return 0;
        });
    }
    // The live flag is separate from the saved `agent_runner_auto_approve`. Tests check both,
    // because they have to agree once an action has finished.
    bool auto_approve() { return bench.actions().services.dev_mode.auto_approve->load(); }
    // Clears both switches because agent access alone already counts as Developer mode; with one
    // left on, the `dev_off` guard would let the action through.
    void developer_off() {
        change([](settings::Saved& s) {
            s.developer_mode = false;
            s.agent_access = false;
        });
    }

    // gtest builds a new fixture for each test, so settings changed on this bench do not carry
    // over to the next test.
    AgentRunBench bench{false};
};

TEST_F(DevActions, DeveloperSwitchTurnsAgentAccessAndAutoApproveOffWithIt) {
    developer_off();
    // A `set_developer` message without a `developer_mode` key changes just the key it carries. It
    // is accepted while Developer mode is off and does not turn it on.
    EXPECT_EQ(bench.act(R"({"type":"set_developer","keep_log_history":true})"), "null");
    EXPECT_TRUE(settings().keep_log_history);
    EXPECT_FALSE(settings().developer_mode);

    // Turning agent access on brings Developer mode up with it, although both were off before.
    EXPECT_EQ(bench.act(R"({"type":"set_agent_access","enabled":true})"), "null");
    EXPECT_TRUE(settings().developer_mode);
    EXPECT_TRUE(settings().agent_access);
    EXPECT_EQ(bench.act(R"({"type":"set_agent_runner","auto_approve":true})"), "null");
    EXPECT_TRUE(auto_approve());
    // The reverse is not symmetrical: agent access off leaves Developer mode on but drops
    // auto-approve, in the saved settings and in the live flag.
    EXPECT_EQ(bench.act(R"({"type":"set_agent_access","enabled":false})"), "null");
    EXPECT_TRUE(settings().developer_mode);
    EXPECT_FALSE(settings().agent_runner_auto_approve);
    EXPECT_FALSE(auto_approve());

    EXPECT_EQ(bench.act(R"({"type":"set_agent_access","enabled":true})"), "null");
    // Setting Developer mode to the value it already has must not disturb agent access, which was
    // turned on one step earlier.
    EXPECT_EQ(bench.act(R"({"type":"set_developer","developer_mode":true})"), "null");
    EXPECT_TRUE(settings().agent_access);
    EXPECT_EQ(bench.act(R"({"type":"set_developer","developer_mode":false})"), "null");
    EXPECT_FALSE(settings().agent_access);
    // Auto-approve was cleared by the earlier loss of agent access and not set again, so this
    // checks that it stays off.
    EXPECT_FALSE(settings().agent_runner_auto_approve);
}

TEST_F(DevActions, DeveloperSwitchOffStopsTheRunningAgent) {
    // The fake agent sleeps for an hour, so a run that ends within the test was ended by the
    // switch and not by its plan.
    bench.plan("codex", R"([{"sleep":3600}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"set_developer","developer_mode":false})"), "null");
    ASSERT_TRUE(bench.wait_for_done());
    // `std::get` throws if the last event is of another type, so this also requires the
    // `DoneEvent` to come last.
    EXPECT_TRUE(std::get<DoneEvent>(bench.events().events.back()).stopped);
}

// The order pinned here is Developer mode, then the project list, then the running job.
TEST_F(DevActions, ConsoleRunGuardsInOrder) {
    developer_off();
    // The project is unlisted as well, yet the answer names Developer mode, which shows that guard
    // comes first.
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":"not/listed"})"), dev_off);
    change([](settings::Saved& s) { s.agent_access = true; });  // agent access alone counts as Developer mode
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":"not/listed"})"), "ERROR: That project is no longer in the list.");
    // The answer comes when the job has started, not when it has ended, so the same message sent
    // right after it meets a busy main job.
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"dev_run","repo":"Owner/Game"})"), "ERROR: Wait for the current job to finish.");
}

TEST_F(DevActions, RuntimeCheckAnswersItsReportWithoutAProgram) {
    developer_off();
    const std::string answer = bench.act(R"({"type":"runtime_deps"})");
    auto report = json::parse_text(answer);
    ASSERT_TRUE(report) << answer;
    // With no `repo` in the message there is no program to inspect, so `program` is null while
    // `deps` is still an array.
    EXPECT_EQ(*report->find("program"), json::Value(nullptr));
    EXPECT_TRUE(report->find("deps")->if_array());
    // Naming a project brings back the list check, even though the report itself needs no
    // Developer mode.
    EXPECT_EQ(bench.act(R"({"type":"runtime_deps","repo":"not/listed"})"),
              "ERROR: That project is no longer in the list.");
}

TEST_F(DevActions, ToolActions) {
    developer_off();
    // "foo" is not a known tool either, so this answer shows that the mode guard runs before the
    // tool is looked up.
    EXPECT_EQ(bench.act(R"({"type":"install_dev_tool","id":"foo"})"), dev_off);
    // Has to come before the page action, so that the address it opens can be compared in
    // `opened`.
    bench.actions().record_opens();
    // Opening a tool's page works with Developer mode off; installing a tool does not.
    EXPECT_EQ(bench.act(R"({"type":"open_dev_tool_page","id":"cmake"})"), "null");
    EXPECT_EQ(bench.actions().opened, (std::vector<std::string>{"https://cmake.org/download/"}));
    EXPECT_EQ(bench.act(R"({"type":"open_dev_tool_page","id":"foo"})"), "ERROR: Unknown tool: foo");
    change([](settings::Saved& s) { s.developer_mode = true; });
    EXPECT_EQ(bench.act(R"({"type":"install_dev_tool","id":"foo"})"), "ERROR: Unknown tool: foo");
    // Ghidra is a known tool, so it passes the look-up that refused "foo" and is turned down
    // later, with its page in the sentence.
    EXPECT_EQ(bench.act(R"({"type":"install_dev_tool","id":"ghidra"})"),
              "ERROR: Ghidra is installed from its own page: https://ghidra-sre.org/");
}

TEST_F(DevActions, SkillInstallNeedsDeveloperModeAndTheKit) {
    developer_off();
    EXPECT_EQ(bench.act(R"({"type":"install_agent_skill"})"), dev_off);
    change([](settings::Saved& s) { s.developer_mode = true; });
    bench.actions().services.dev_mode.kit = dev_kit::product_kit();
    // The program's own kit: written, then its skill copied to the user's folder.
    const std::string answer = bench.act(R"({"type":"install_agent_skill"})");
    // The answer is a JSON string, so the expected ending includes its closing quote.
    EXPECT_THAT(answer, ::testing::EndsWith("/.claude/skills/kelvoranth\""));
    EXPECT_TRUE(fs::is_regular_file(bench.workspace() / "agent" / "skill" / "kelvoranth" / "SKILL.md"));
    // Strips the two JSON quotes to get the path: an answer of 6 characters, "/h/x" with its
    // quotes, gives `substr(1, 4)`, which is /h/x.
    EXPECT_TRUE(fs::is_regular_file(fs::path(answer.substr(1, answer.size() - 2)) / "references" / "harness.md"));
}

TEST_F(DevActions, RunnerSettingsKeepTheStepsBeforeARefusal) {
    developer_off();
    EXPECT_EQ(bench.act(R"({"type":"set_agent_runner","on":true})"), dev_off);
    change([](settings::Saved& s) { s.developer_mode = true; });
    // An agent is matched by its exact id: a longer name and one that differs in case are both
    // refused, each quoted back as it was sent.
    EXPECT_EQ(bench.act(R"({"type":"set_agent_runner","agent":"claude2"})"), "ERROR: There is no agent claude2.");
    EXPECT_EQ(bench.act(R"({"type":"set_agent_runner","agent":"Claude"})"), "ERROR: There is no agent Claude.");
    // One message with two steps. The agent is stored first; auto-approve is then refused because
    // `developer_off` cleared agent access and just Developer mode came back. The caller gets an
    // error, yet the first step stands.
    EXPECT_EQ(bench.act(R"({"type":"set_agent_runner","agent":"codex","auto_approve":true})"), runner_off);
    EXPECT_EQ(settings().agent_runner_agent, "codex");
    // The kept step is in the settings text too, so a refusal further on does not hold back the
    // saving of what was already applied.
    EXPECT_THAT(bench.actions().settings_text(), HasSubstr("\"agent_runner_agent\": \"codex\""));
    EXPECT_FALSE(settings().agent_runner_auto_approve);
    // Switching the runner off is accepted without agent access, although auto-approve was just
    // refused for lack of it.
    EXPECT_EQ(bench.act(R"({"type":"set_agent_runner","on":false})"), "null");
    EXPECT_FALSE(settings().agent_runner_on);
}

TEST_F(DevActions, AgentStartGuardsAndRefusalsInOrder) {
    change([](settings::Saved& s) { s.agent_runner_on = false; });
    // The unlisted project and the empty prompt would fail too; the runner's own guard answers
    // before them.
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"not/listed","prompt":""})"), runner_off);
    change([](settings::Saved& s) { s.agent_runner_on = true; });
    change([](settings::Saved& s) { s.developer_mode = false; });  // agent access counts as Developer mode
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"not/listed","prompt":""})"),
              "ERROR: That project is no longer in the list.");
    {
        // Points PATH at a folder without agents until the closing brace, where the override ends
        // and the fake agents can be found again.
        platform::EnvOverride no_agents({{"PATH", (bench.records() / "empty").native()}});
        // The prompt is blank as well, so a missing agent is reported before a missing prompt.
        EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":" \n "})"),
                  "ERROR: No agent is installed. Install Claude Code, Codex CLI or Gemini CLI in Developer tools.");
    }
    // The look-ups remember "not installed" for 15 seconds; the agents are back now.
    bench.actions().services.dev_mode.programs->forget();
    // The same message now gets one guard further. Its prompt holds spaces and a newline, which
    // counts as no prompt.
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":" \n "})"),
              "ERROR: Describe the problem first.");
    // A clone counts as installed by its `.git` folder; the empty one made again below is enough
    // to pass this guard.
    fs::remove_all(bench.clone() / ".git");
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"),
              "ERROR: Install the project first: the agent works in its clone.");
    fs::create_directories(bench.clone() / ".git");
    // A kit that cannot be written ends the start with the writer's sentence.
    bench.actions().services.dev_mode.kit = dev_kit::product_kit();
    // A plain file takes the name of the kit's folder, so the folder cannot be created and writing
    // the kit fails.
    std::ofstream(bench.workspace() / "agent") << "a file where the kit folder goes";
    EXPECT_THAT(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"),
                ::testing::StartsWith("ERROR: "));
    // The kit is written before the run's log folder is made, so a failed start leaves no trace of
    // a run.
    EXPECT_FALSE(fs::exists(bench.workspace() / "logs" / "agent-runs"));
}

TEST_F(DevActions, AnAgentNoLongerOnThePathIsNotStartedFromTheLookupMemory) {
    change([](settings::Saved& s) { s.agent_runner_agent = "claude"; });
    // The preferred agent is gone, but the others are still there; the next start gets as far as
    // the prompt check, so an agent was found.
    fs::remove(bench.records().parent_path() / "bin" / "claude");
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":""})"),
              "ERROR: Describe the problem first.");
    // Removes the remaining agents without calling `forget`. The start must therefore notice that
    // the files are gone, even if the earlier look-up is still remembered.
    for (std::string_view name : {"codex", "gemini"}) fs::remove(bench.records().parent_path() / "bin" / name);
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"),
              "ERROR: No agent is installed. Install Claude Code, Codex CLI or Gemini CLI in Developer tools.");
}

TEST_F(DevActions, APreferredAgentThatIsMissingFallsBackToTheFirstInstalled) {
    change([](settings::Saved& s) { s.agent_runner_agent = "claude"; });
    fs::remove(bench.records().parent_path() / "bin" / "claude");
    bench.plan_only("codex", R"([{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"), "null");
    ASSERT_TRUE(bench.wait_for_done());
    // The `.starts` record is written under the name of the program that ran, which proves that
    // codex took claude's place.
    EXPECT_TRUE(fs::exists(kelvoranth::testing::fake_record(bench.records(), "codex", ".starts")));
}

TEST_F(DevActions, AnswersNeedTheRunnerOnlyToApprove) {
    change([](settings::Saved& s) { s.agent_runner_on = false; });
    // No request "r1" exists, yet the answer is about the runner: approving is guarded before the
    // id is looked up.
    EXPECT_EQ(bench.act(R"({"type":"agent_approve","id":"r1","approved":true})"), runner_off);
    // A denial skips the runner guard and fails at the id instead. Stopping needs no runner
    // either, and with nothing running it still answers "null".
    EXPECT_EQ(bench.act(R"({"type":"agent_approve","id":"r1","approved":false})"),
              "ERROR: That request is no longer waiting.");
    EXPECT_EQ(bench.act(R"({"type":"agent_stop"})"), "null");
}

TEST_F(DevActions, ADenialIsWrittenAndShown) {
    // The fake agent files request "d1", blocks until a response to it exists and then exits, so
    // the run can finish normally only after the denial is written.
    bench.plan("codex", R"([{"request":"d1","body":{"tool":"fix"}},{"await_response":"d1"},{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"), "null");
    // The denial needs a request that is already waiting, so the test holds here until the first
    // event has arrived.
    ASSERT_TRUE(bench.wait_until([&] { return !bench.events().events.empty(); }));
    // Turned off in the middle of the run to show that a denial still reaches the waiting agent.
    change([](settings::Saved& s) { s.agent_runner_on = false; });
    EXPECT_EQ(bench.act(R"({"type":"agent_approve","id":"d1","approved":false})"), "null");
    ASSERT_TRUE(bench.wait_for_done());
    EXPECT_EQ(testing_support::read_file(kelvoranth::testing::fake_record(bench.records(), "codex", ".response-d1.json")),
              R"({"approved":false,"note":"the player denied it"})");
    // Event 0 is the request and event 1 its answer, carrying the same note that was written to
    // the agent's response file.
    EXPECT_EQ(bench.events().events[1], AgentEvent(AnswerEvent{"d1", false, std::string("the player denied it")}));
}

// The order pinned here is Developer mode, the harness switch, the project list, the scenario's
// name and last the running job.
TEST_F(DevActions, HarnessRunGuardsInOrder) {
    developer_off();
    EXPECT_EQ(bench.act(R"({"type":"harness_run","repo":"not/listed","scenario":"smoke"})"), dev_off);
    change([](settings::Saved& s) { s.developer_mode = true; });
    EXPECT_EQ(bench.act(R"({"type":"harness_run","repo":"not/listed","scenario":"smoke"})"),
              "ERROR: Turn on the test harness first (Settings › Developer › Test harness).");
    change([](settings::Saved& s) { s.harness_on = true; });
    EXPECT_EQ(bench.act(R"({"type":"harness_run","repo":"not/listed","scenario":"smoke"})"),
              "ERROR: That project is no longer in the list.");
    // Scenario names are case-sensitive: "smoke" exists, "Smoke" does not.
    EXPECT_EQ(bench.act(R"({"type":"harness_run","repo":"Owner/Game","scenario":"Smoke"})"),
              "ERROR: No test harness scenario is named Smoke.");
    EXPECT_EQ(bench.act(R"({"type":"harness_run","repo":"Owner/Game","scenario":"boot"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"harness_run","repo":"Owner/Game","scenario":"smoke"})"),
              "ERROR: Wait for the current job to finish.");
}

// One row: a message to send and the two limits, in seconds, that the job should then receive.
struct MinutesCase {
    const char* name;
    const char* message;
    std::uint64_t timeout_s, min_alive_s;
};

class HarnessMinutes : public ::testing::TestWithParam<MinutesCase> {};

// The scenario the job is given, with the player's minutes applied.
TEST_P(HarnessMinutes, SetTheScenarioLimits) {
    // Shared between the test and the job's body, so the scenario stays alive for whichever of
    // them finishes last.
    auto seen = std::make_shared<harness::Scenario>();
    AgentRunBench bench(false, [seen](jobs::JobContext& context) { *seen = context.kind.scenario; });
    bench.actions().with_state([](state::LauncherState& s) {
        s.settings.harness_on = true;
        return 0;
    });
    ASSERT_EQ(bench.act(GetParam().message), "null");
    // Opens the gate before waiting for the job's end. `seen` is read only after that end, when
    // the body has finished writing it.
    bench.actions().bench().open_gate();
    ASSERT_TRUE(bench.actions().with_state(
        [](state::LauncherState& s) { return state::testing_support::wait_ended(s.main_job); }));
    EXPECT_EQ(seen->timeout_s, GetParam().timeout_s);
    EXPECT_EQ(seen->min_alive_s, GetParam().min_alive_s);
}

// Minutes become seconds and replace the time limit: 3 gives 180. Zero is raised to one minute,
// 60, and 5000 minutes, or 300000 s, is cut to a day, 86400. The time to stay up follows the limit
// for "boot" and "soak" but remains 0 for "smoke", which may end early. Without `minutes` the
// scenario keeps its own numbers, here 300 and 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, HarnessMinutes,
    ::testing::Values(
        MinutesCase{"boot_stays_up_the_whole_time",
                    R"({"type":"harness_run","repo":"Owner/Game","scenario":"boot","minutes":3})", 180, 180},
        MinutesCase{"zero_is_one_minute",
                    R"({"type":"harness_run","repo":"Owner/Game","scenario":"smoke","minutes":0})", 60, 0},
        MinutesCase{"at_most_a_day", R"({"type":"harness_run","repo":"Owner/Game","scenario":"soak","minutes":5000})",
                    86400, 86400},
        MinutesCase{"as_written", R"({"type":"harness_run","repo":"Owner/Game","scenario":"smoke"})", 300, 0}),
    [](const ::testing::TestParamInfo<MinutesCase>& row) { return std::string(row.param.name); });

// Reading scenarios and results needs neither Developer mode nor the harness switch; running one
// needs both. A project that is named must still be in the list.
TEST_F(DevActions, HarnessListingsAnswerWithTheHarnessOff) {
    developer_off();
    const std::string scenarios = bench.act(R"({"type":"harness_scenarios","repo":"Owner/Game"})");
    EXPECT_THAT(scenarios, HasSubstr(R"("name":"smoke")"));
    EXPECT_THAT(scenarios, HasSubstr(R"("problems":[])"));
    EXPECT_EQ(bench.act(R"({"type":"harness_results","last":0})"), "[]");
    EXPECT_EQ(bench.act(R"({"type":"harness_results","repo":"not/listed"})"),
              "ERROR: That project is no longer in the list.");
    // A name with a folder in it, the parent folder and a plausible name without a file get the
    // same sentence, so the answer does not tell them apart.
    for (std::string_view file : {"a/b-20250101T000000Z.json", "..", "x-20250101T000000Z.json"})
        EXPECT_EQ(bench.act(R"({"type":"harness_open","file":")" + std::string(file) + R"("})"),
                  "ERROR: No such verdict.")
            << file;
}

TEST_F(DevActions, TheViewShowsTheAgentsTheRunAndTheToolRows) {
    view::ViewHooks hooks;
    view::add_developer_hooks(hooks, bench.actions().services.dev_mode);
    // Builds the whole view under the state lock with a fresh `ViewMemory`, so nothing from an
    // earlier build can show up in the pane.
    auto developer_pane = [&] {
        return bench.actions().with_state([&](state::LauncherState& s) {
            view::ViewMemory memory;
            return view::build_view(s, memory, hooks).settings.developer;
        });
    };
    change([](settings::Saved& s) {
        s.agent_runner_agent = "gemini";
        s.agent_runner_auto_approve = true;
    });
    view::DeveloperView pane = developer_pane();
    // The live flag is on although only the saved setting was edited, with no `set_agent_runner`
    // message in between.
    EXPECT_TRUE(auto_approve());
    // The count and the positions 0 and 8 are fixed here, so adding or moving a tool row means
    // changing these expectations.
    ASSERT_EQ(pane.tools.size(), 16u);
    EXPECT_EQ(pane.tools[0].id, "node");
    EXPECT_FALSE(pane.tools[0].found);
    EXPECT_FALSE(pane.tools[0].installable);
    EXPECT_EQ(pane.tools[8].id, "claude");
    EXPECT_TRUE(pane.tools[8].found);
    EXPECT_TRUE(pane.tools[8].installable);
    ASSERT_TRUE(pane.agent_runner);
    EXPECT_EQ(pane.agent_runner->agents.size(), 3u);
    EXPECT_EQ(pane.agent_runner->agent, "gemini");
    EXPECT_FALSE(pane.agent_runner->run);

    bench.plan("gemini", R"([{"request":"q","body":{"tool":"fix"}},{"sleep":3600}])");
    // Auto-approve must be off before the start; otherwise request "q" would be answered by itself
    // and not be left waiting for the view to show.
    change([](settings::Saved& s) { s.agent_runner_auto_approve = false; });
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"), "null");
    ASSERT_TRUE(bench.wait_until([&] { return !bench.events().events.empty(); }));
    pane = developer_pane();
    ASSERT_TRUE(pane.agent_runner && pane.agent_runner->run);
    // The last field lists the ids still waiting for an answer, here the one request from the
    // plan.
    EXPECT_EQ(*pane.agent_runner->run, (view::AgentRunView{"Owner/Game", "gemini", true, 1, {"q"}}));
}

}  // namespace
}  // namespace kelvoranth::agent_runner
