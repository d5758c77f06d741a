// Agent runs end to end: `agent_start` starts a fake agent through the real
// PATH; its arguments, environment and input, the events the page pages, the
// run log and the folders are checked.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "agent_run_bench.h"
#include "devmode/agent/launch.h"
#include "devmode/agent/runner.h"

namespace kelvoranth::agent_runner {
namespace {

using testing_support::AgentRunBench;
using testing_support::read_file;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

struct AgentCase {
    std::string_view agent;
    bool auto_approve;
    // The three output lines: a text (naming the clone folder), a tool call and its result.
    std::string_view text_line, tool_line, result_line;
    // The events that the tool and result lines must turn into. The text line's event is not
    // listed, since it names the clone folder, which is known only once the bench exists.
    AgentEvent tool, result;
};

// `@` stands for the clone folder in the text line.
std::string with_clone(std::string_view line, const fs::path& clone) {
    // The path goes inside a JSON string that is already open, so it is escaped as JSON and then
    // loses its own two quotes. The line must hold an `@`: without one, find gives npos and
    // replace throws.
    std::string text(line);
    const std::string shown = json::to_text(json::Value(clone.string()));
    text.replace(text.find('@'), 1, shown.substr(1, shown.size() - 2));
    return text;
}

class AgentRunE2e : public ::testing::TestWithParam<AgentCase> {};

TEST_P(AgentRunE2e, RunsTheAgentAsTheTablesSayAndPagesItsEvents) {
    const AgentCase& c = GetParam();
    AgentRunBench bench(c.auto_approve);
    // The request comes only once the output's events are in, as it would
    // after the agent has waited for its tool.
    const fs::path seen = bench.records() / "seen";
    const std::string request_body = R"({"tool":"patch_apply","args":{"file":")" + bench.clone().string() +
                                     R"(/x.patch"},"summary":"Apply x","detail":"diff --git"})";
    // Each output line is JSON itself and goes through to_text, which escapes it into a string
    // inside the plan. The agent then waits for the `seen` file, sends its request, waits for the
    // answer, writes two error lines and exits with 1, the code expected in the last event.
    bench.plan(c.agent, "[" + json::to_text(json::Object{{"out", with_clone(c.text_line, bench.clone())}}) + "," +
                            json::to_text(json::Object{{"out", std::string(c.tool_line)}}) + "," +
                            json::to_text(json::Object{{"out", std::string(c.result_line)}}) + R"(,{"await_file":")" +
                            seen.string() + R"("},{"request":"r1","body":)" + request_body +
                            R"(},{"await_response":"r1"},{"err":"boom 1"},{"err":"boom 2"},{"exit":1}])");
    ASSERT_EQ(bench.act(R"({"type":"set_agent_runner","agent":")" + std::string(c.agent) + R"("})"), "null");
    // The blanks and the line break around the prompt are there to be trimmed: the agent's input
    // and the run log are both expected to hold just "It crashes."
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"  It crashes.\n"})"), "null");
    // Three events are the text, the tool call and its result. Creating `seen` only after them
    // fixes the order of the whole event list compared below.
    ASSERT_TRUE(bench.wait_until([&] { return bench.events().events.size() >= 3; }));
    std::ofstream(seen) << "";
    // Without automatic approval the agent stands still at its await step until the page answers,
    // so the test has to play the page. It waits for the request's event first, because an answer
    // to an unknown id would be refused.
    if (!c.auto_approve) {
        ASSERT_TRUE(bench.wait_until([&] {
            for (const AgentEvent& e : bench.events().events)
                if (std::holds_alternative<ApprovalEvent>(e)) return true;
            return false;
        }));
        EXPECT_EQ(bench.act(R"({"type":"agent_approve","id":"r1","approved":true})"), "null");
        // A request can be answered once; the second answer finds nothing waiting.
        EXPECT_EQ(bench.act(R"({"type":"agent_approve","id":"r1","approved":true})"),
                  "ERROR: That request is no longer waiting.");
    }
    ASSERT_TRUE(bench.wait_for_done());

    // What the agent was given.
    auto entry =
        json::parse_text(read_file(kelvoranth::testing::fake_record(bench.records(), c.agent, ".mcp-entry.json")));
    ASSERT_TRUE(entry) << "the agent found no MCP server entry";
    // The runner picks the run's id itself. The test learns it from the last part of the approvals
    // path handed to the MCP server, and derives the run folder's name from it.
    const fs::path approvals(*entry->find("env")->find("KELVORANTH_APPROVALS")->if_string());
    const std::string run_id = approvals.filename().string();
    const fs::path run_dir = fs::temp_directory_path() / ("kelvoranth-agent-" + run_id);
    // Registered before the checks that can leave the test early, so the bench's destructor
    // removes the folder even then.
    bench.forget_run_folder(run_dir);
    EXPECT_EQ(approvals, bench.workspace() / "agent" / "approvals" / run_id);
    const RunPaths paths{bench.workspace() / "agent" / "kelvoranth-mcp.mjs", approvals, run_dir, bench.clone()};
    const Agent* agent = nullptr;
    for (const Agent& a : dev_tools::coding_agents)
        if (a.id == c.agent) agent = &a;
    ASSERT_NE(agent, nullptr);
    // The expected launch comes from the same function the runner's tables feed, so this part
    // checks that arguments, input, environment and files reach the process unchanged, not what
    // the tables say.
    const AgentLaunch expected =
        build_launch(c.agent, paths,
                     agent_prompt("Owner/Game", bench.clone(), run_dir / "patches", *agent, testing_support::test_skill),
                     "It crashes.");
    auto args = json::parse_text(read_file(kelvoranth::testing::fake_record(bench.records(), c.agent, ".args.json")));
    ASSERT_TRUE(args);
    // Comparing as one JSON array checks the number and order of the arguments too, not only their
    // presence.
    json::Array expected_args;
    for (const std::string& a : expected.args) expected_args.emplace_back(a);
    EXPECT_EQ(*args, json::Value(expected_args));
    EXPECT_EQ(read_file(kelvoranth::testing::fake_record(bench.records(), c.agent, ".stdin.txt")), expected.input);
    auto env = json::parse_text(read_file(kelvoranth::testing::fake_record(bench.records(), c.agent, ".env.json")));
    ASSERT_TRUE(env);
    // Only the variables the launch sets are compared; the agent may see others, such as the
    // bench's PATH.
    for (const auto& [name, value] : expected.env) EXPECT_EQ(*env->find(name), json::Value(value)) << name;
    // The approvals folder reaches only the MCP server.
    EXPECT_EQ(env->find("KELVORANTH_APPROVALS"), nullptr);
    for (const auto& [file, content] : expected.files) EXPECT_EQ(read_file(file), content) << file;
    struct stat folder {};
    ASSERT_EQ(::stat(run_dir.c_str(), &folder), 0);
    // The mask drops the file type bits that stat puts in the same number. What is left must give
    // the owner all rights and nobody else any.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // What the page sees.
    const std::string clone_seen = "<private>/repos/" + workspace::slug("Owner/Game");
    // The two error lines arrive joined as one event, just ahead of the last one. An answer given
    // by the page carries no note, while an automatic one carries "auto". The final event says
    // exit code 1 and not stopped, because the agent ended by itself.
    const std::vector<AgentEvent> want{
        TextEvent{"Looking at " + clone_seen},
        c.tool,
        c.result,
        ApprovalEvent{"r1", "patch_apply", R"({"file":")" + clone_seen + R"(/x.patch"})", "Apply x", "diff --git"},
        AnswerEvent{"r1", true, c.auto_approve ? std::optional<std::string>("auto") : std::nullopt},
        ErrorEvent{"boom 1\nboom 2"},
        DoneEvent{1, false}};
    EXPECT_EQ(bench.events().events, want);
    // The agent always finds a note in its response: a manual answer, which has none in the event,
    // is written with an empty string.
    EXPECT_EQ(read_file(kelvoranth::testing::fake_record(bench.records(), c.agent, ".response-r1.json")),
              c.auto_approve ? R"({"approved":true,"note":"auto"})" : R"({"approved":true,"note":""})");
    // The approvals folder goes with the run, whereas the run folder was still there for the
    // checks above.
    EXPECT_FALSE(fs::exists(approvals));

    // The run log: one sorted compact object a line, nothing of the data folder.
    const std::vector<std::string> log = bench.run_log();
    // This has to stop the test if the log is too short, since front() and back() are read below.
    ASSERT_GE(log.size(), 7u);
    for (const std::string& line : log) {
        auto value = json::parse_text(line);
        ASSERT_TRUE(value) << line;
        // Printing the parsed line again gives sorted, compact text, so equality proves the line
        // was written in that form.
        EXPECT_EQ(json::to_text(*value), line);
        EXPECT_THAT(line, Not(HasSubstr(bench.workspace().string())));
    }
    EXPECT_EQ(log.front(), R"({"agent":")" + std::string(c.agent) +
                               R"(","prompt":"It crashes.","repo":"Owner/Game","type":"kelvoranth.start"})");
    EXPECT_EQ(log.back(), R"({"code":1,"stopped":false,"type":"kelvoranth.done"})");
    // The log keeps each error line apart, although the page gets them joined.
    EXPECT_THAT(log, ::testing::Contains(R"({"line":"boom 2","type":"kelvoranth.stderr"})"));
}

// Each agent reports in its own JSON shape, and all must end as the same kinds of event. A Codex
// command is shown as "shell" with the bare command, Claude's "mcp__kelvoranth__status" becomes
// "kelvoranth.status", and Gemini's tool keeps its name with the parameters as JSON text. One row
// asks for approval and two approve automatically, so both paths run.
INSTANTIATE_TEST_SUITE_P(
    Agents, AgentRunE2e,
    ::testing::Values(
        AgentCase{"codex", true, R"({"type":"item.completed","item":{"type":"agent_message","text":"Looking at @"}})",
                  R"({"type":"item.started","item":{"type":"command_execution","command":"cargo build"}})",
                  R"({"type":"item.completed","item":{"type":"command_execution","aggregated_output":"ok","exit_code":0}})",
                  ToolEvent{"shell", "cargo build"}, ResultEvent{"ok", false}},
        AgentCase{
            "claude", false, R"({"type":"assistant","message":{"content":[{"type":"text","text":"Looking at @"}]}})",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"mcp__kelvoranth__status","input":{"repo":"Owner/Game"}}]}})",
            R"({"type":"user","message":{"content":[{"type":"tool_result","content":[{"type":"text","text":"ok"}]}]}})",
            ToolEvent{"kelvoranth.status", R"({"repo":"Owner/Game"})"}, ResultEvent{"ok", false}},
        AgentCase{"gemini", true, R"({"type":"message","role":"assistant","content":"Looking at @","delta":true})",
                  R"({"type":"tool_use","tool_name":"run_shell_command","parameters":{"command":"cargo build"}})",
                  R"({"type":"tool_result","status":"success","output":"ok"})",
                  ToolEvent{"run_shell_command", R"({"command":"cargo build"})"}, ResultEvent{"ok", false}}),
    [](const ::testing::TestParamInfo<AgentCase>& row) { return std::string(row.param.agent); });

TEST(AgentRunStop, EndsANeverEndingAgentWhoseChildHoldsItsOutput) {
    AgentRunBench bench(false);
    const fs::path ready = bench.records() / "ready";
    // Neither request is waited for, so both are still open when the stop comes. The child keeps
    // the agent's output open and the agent sleeps for an hour, so the run cannot end by itself
    // within the bench's two-minute wait.
    bench.plan("codex", R"([{"request":"a","body":{"tool":"fix"}},{"request":"b","body":{"tool":"test"}},)"
                        R"({"child_holding_output":true},{"err":"still going"},{"touch":")" +
                            ready.string() + R"("},{"sleep":3600}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"loop"})"), "null");
    // Only one run may be active, and the refused start must leave it untouched.
    EXPECT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"again"})"),
              "ERROR: An agent is already running. Stop it first.");
    // The `ready` file shows that the agent got past starting its child, and the two events are
    // the open requests. Stopping before both would make the event positions below uncertain.
    ASSERT_TRUE(bench.wait_until([&] { return fs::exists(ready) && bench.events().events.size() >= 2; }));
    ASSERT_EQ(bench.act(R"({"type":"agent_stop"})"), "null");
    ASSERT_TRUE(bench.wait_for_done());
    const std::vector<AgentEvent> events = bench.events().events;
    // Two requests, their two refusals and the end make five. The error line "still going" gets no
    // event in a stopped run. Open requests are refused with the note "ended", in the order they
    // came, before the final event.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2], AgentEvent(AnswerEvent{"a", false, std::string("ended")}));
    EXPECT_EQ(events[3], AgentEvent(AnswerEvent{"b", false, std::string("ended")}));
    ASSERT_TRUE(std::holds_alternative<DoneEvent>(events[4]));
    EXPECT_TRUE(std::get<DoneEvent>(events[4]).stopped);
    // A stopped run is not ended by a new stop, and can be replaced.
    EXPECT_EQ(bench.act(R"({"type":"agent_stop"})"), "null");
    bench.plan("codex", R"([{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"again"})"), "null");
    ASSERT_TRUE(bench.wait_for_done());
    // The new run begins with an empty list, and the stop sent after the first run ended does not
    // mark it as stopped.
    EXPECT_EQ(bench.events().events, (std::vector<AgentEvent>{DoneEvent{0, false}}));
}

TEST(AgentRunStop, AnAgentThatEndsLeavingAChildOnItsOutputEndsTheRun) {
    AgentRunBench bench(false);
    // The agent exits at once, but its child still holds the output open. Waiting for the end of
    // that output would hang the run, so the agent's own exit has to end it.
    bench.plan("gemini", R"([{"child_holding_output":true},{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"x"})"), "null");
    ASSERT_TRUE(bench.wait_for_done());
    EXPECT_EQ(bench.events().events, (std::vector<AgentEvent>{DoneEvent{0, false}}));
}

TEST(AgentRunInput, BadLinesAndRequestFilesBecomeWhatTheyShould) {
    AgentRunBench bench(true);
    const fs::path seen = bench.records() / "seen";
    // One line of 1 MiB that is not JSON, far over the 20000 characters an event shows.
    const std::string big(1024 * 1024, 'z');
    // The ids with 65 characters and with an underscore must give no event at all. The request
    // "half" first holds cut-off JSON and is completed 1.2 seconds later, so a file that does not
    // parse yet has to be tried again rather than dropped.
    bench.plan(
        "gemini",
        R"([{"out":"not json at all"},{"out":"   "},{"out":")" + big + R"("},{"await_file":")" + seen.string() +
            R"("},)"
            R"({"request":")" +
            std::string(65, 'a') +
            R"(","body":{"tool":"fix"}},{"request":"a_b","body":{"tool":"fix"}},)"
            R"({"request":"half","text":"{\"tool\":\"fi"},{"sleep":1.2},{"request":"half","body":{"tool":"fix","summary":"s"}},)"
            R"({"await_response":"half"},{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"look"})"), "null");
    // Three lines are printed but two events awaited, because the blank one makes none.
    ASSERT_TRUE(bench.wait_until([&] { return bench.events().events.size() >= 2; }));
    std::ofstream(seen) << "";
    ASSERT_TRUE(bench.wait_for_done());
    // The long line is cut to 20000 characters with "..." added. Members the request leaves out
    // arrive as empty text, except the detail, which has no value at all.
    const std::vector<AgentEvent> want{TextEvent{"not json at all"}, TextEvent{std::string(20000, 'z') + "..."},
                                       ApprovalEvent{"half", "fix", "", "s", std::nullopt},
                                       AnswerEvent{"half", true, std::string("auto")}, DoneEvent{0, false}};
    EXPECT_EQ(bench.events().events, want);
    const std::vector<std::string> log = bench.run_log();
    EXPECT_THAT(log, ::testing::Contains(R"({"line":"not json at all","type":"kelvoranth.stdout"})"));
}

TEST(AgentRunInput, PendingRequestsLapseWhenTheirFileOrTheFolderGoes) {
    AgentRunBench bench(false);
    const fs::path go = bench.records() / "go";
    // The agent removes its first request's file, and later the whole approvals folder while the
    // second is open. The one-second sleeps give the runner time to notice each change before the
    // next step.
    bench.plan("codex", R"([{"request":"p1","body":{"tool":"fix"}},{"await_file":")" + go.string() +
                            R"("},{"remove_request":"p1"},{"sleep":1.0},{"request":"p2","body":{"tool":"test"}},)"
                            R"({"sleep":1.0},{"remove_approvals":true},{"sleep":1.0},{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"look"})"), "null");
    // The first event is the request p1. Only then may `go` appear, or the file could be gone
    // before the runner had read it.
    ASSERT_TRUE(bench.wait_until([&] { return !bench.events().events.empty(); }));
    std::ofstream(go) << "";
    ASSERT_TRUE(bench.wait_for_done());
    // A request whose file or folder vanishes counts as refused, with a note of its own, and the
    // run still ends normally with code 0.
    const std::vector<AgentEvent> want{ApprovalEvent{"p1", "fix", "", "", std::nullopt},
                                       AnswerEvent{"p1", false, std::string("no answer in time")},
                                       ApprovalEvent{"p2", "test", "", "", std::nullopt},
                                       AnswerEvent{"p2", false, std::string("no answer in time")}, DoneEvent{0, false}};
    EXPECT_EQ(bench.events().events, want);
}

}  // namespace
}  // namespace kelvoranth::agent_runner
