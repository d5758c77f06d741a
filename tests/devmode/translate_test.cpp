// Agent output lines in each agent's vocabulary, as events, and the text rules.
#include <gtest/gtest.h>

#include "devmode/agent/translate.h"

namespace kelvoranth::agent_runner {
namespace {

// Parses one line and translates it as the given agent would have it. A line that isn't valid JSON
// fails the test but returns an empty list, so the case ends without reading a missing value.
std::vector<AgentOutputItem> items_of(std::string_view agent, std::string_view line) {
    auto value = json::parse_text(line);
    EXPECT_TRUE(value) << line;
    return value ? translate_line(agent, *value) : std::vector<AgentOutputItem>{};
}

// Wraps an event as an output item, the other kind of item being a TextDelta, whose text is still
// incomplete.
AgentOutputItem event(AgentEvent e) { return AgentOutputItem(std::move(e)); }

// One row of the table: a line in one agent's vocabulary and the items it must give. Lines are
// matched by agent as well as by type, since the agents use the same words differently: "result"
// ends a run for claude and gemini.
struct LineCase {
    const char* name;
    std::string_view agent;
    std::string_view line;
    // Compared in order and in full; an empty list means that the line is dropped without an
    // error.
    std::vector<AgentOutputItem> items;
};

class Translation : public ::testing::TestWithParam<LineCase> {};

TEST_P(Translation, GivesTheTableItems) { EXPECT_EQ(items_of(GetParam().agent, GetParam().line), GetParam().items); }

// A Codex command fails on a whole exit code other than 0: 101 is an error, while 1.5 is not taken
// as a code and counts as no error. Missing names and texts get defaults, such as "mcp.tool",
// "failed" or "the turn failed". Several text blocks are joined with line feeds, and parts that
// don't fit, like the 3 among the changed files, an image or a thinking block, are skipped while
// the rest is kept. A successful final result gives nothing; only a failed one becomes an
// ErrorEvent.
INSTANTIATE_TEST_SUITE_P(
    Lines, Translation,
    ::testing::Values(
        LineCase{"codex_command_started",
                 "codex",
                 R"({"type":"item.started","item":{"type":"command_execution","command":"cargo build"}})",
                 {event(ToolEvent{"shell", "cargo build"})}},
        LineCase{
            "codex_command_failed",
            "codex",
            R"({"type":"item.completed","item":{"type":"command_execution","aggregated_output":"out","exit_code":101}})",
            {event(ResultEvent{"out", true})}},
        LineCase{"codex_command_ok",
                 "codex",
                 R"({"type":"item.completed","item":{"type":"command_execution","aggregated_output":"out","exit_code":0}})",
                 {event(ResultEvent{"out", false})}},
        LineCase{"codex_command_fractional_exit",
                 "codex",
                 R"({"type":"item.completed","item":{"type":"command_execution","exit_code":1.5}})",
                 {event(ResultEvent{"", false})}},
        LineCase{"codex_mcp_call_defaults",
                 "codex",
                 R"({"type":"item.started","item":{"type":"mcp_tool_call"}})",
                 {event(ToolEvent{"mcp.tool", ""})}},
        LineCase{"codex_mcp_call_failed",
                 "codex",
                 R"({"type":"item.completed","item":{"type":"mcp_tool_call","error":{"message":"no"}}})",
                 {event(ResultEvent{"no", true})}},
        LineCase{
            "codex_mcp_call_result",
            "codex",
            R"({"type":"item.completed","item":{"type":"mcp_tool_call","result":{"content":[{"text":"a"},{"text":"b"}]}}})",
            {event(ResultEvent{"a\nb", false})}},
        LineCase{"codex_file_change",
                 "codex",
                 R"({"type":"item.completed","item":{"type":"file_change","changes":[{"path":"a.rs"},3,{"path":"b.rs"}]}})",
                 {event(ToolEvent{"edit", "a.rs, b.rs"})}},
        LineCase{"codex_message",
                 "codex",
                 R"({"type":"item.completed","item":{"type":"agent_message","text":"hi"}})",
                 {event(TextEvent{"hi"})}},
        LineCase{
            "codex_started_message_is_nothing", "codex", R"({"type":"item.started","item":{"type":"agent_message"}})", {}},
        LineCase{"codex_turn_failed", "codex", R"({"type":"turn.failed"})", {event(ErrorEvent{"the turn failed"})}},
        LineCase{"codex_thread_start_is_nothing", "codex", R"({"type":"thread.started"})", {}},
        LineCase{"claude_text_tool_thinking",
                 "claude",
                 R"({"type":"assistant","message":{"content":[{"type":"text","text":"look"},)"
                 R"({"type":"tool_use","name":"mcp__kelvoranth__status","input":{"repo":"o/n"}},{"type":"thinking"}]}})",
                 {event(TextEvent{"look"}), event(ToolEvent{"kelvoranth.status", R"({"repo":"o/n"})"})}},
        LineCase{"claude_tool_result_blocks",
                 "claude",
                 R"({"type":"user","message":{"content":[{"type":"tool_result","content":[{"type":"text","text":"a"},)"
                 R"({"type":"image"},{"type":"text","text":"b"}],"is_error":true}]}})",
                 {event(ResultEvent{"a\nb", true})}},
        LineCase{"claude_tool_result_object",
                 "claude",
                 R"({"type":"user","message":{"content":[{"type":"tool_result","content":{"k":1}}]}})",
                 {event(ResultEvent{R"({"k":1})", false})}},
        LineCase{"claude_string_content_is_nothing", "claude", R"({"type":"assistant","message":{"content":"x"}})", {}},
        LineCase{"claude_error_result",
                 "claude",
                 R"({"type":"result","is_error":true,"subtype":"error_max_turns"})",
                 {event(ErrorEvent{"error_max_turns"})}},
        LineCase{"claude_good_result_is_nothing", "claude", R"({"type":"result","is_error":false,"result":"ok"})", {}},
        LineCase{"gemini_delta",
                 "gemini",
                 R"({"type":"message","role":"assistant","content":"Hel","delta":true})",
                 {AgentOutputItem(TextDelta{"Hel"})}},
        LineCase{"gemini_user_echo_is_nothing", "gemini", R"({"type":"message","role":"user","content":"x"})", {}},
        LineCase{"gemini_tool",
                 "gemini",
                 R"({"type":"tool_use","tool_name":"mcp__a__b__c","parameters":{"x":1}})",
                 {event(ToolEvent{"a.b__c", R"({"x":1})"})}},
        LineCase{"gemini_tool_failed",
                 "gemini",
                 R"({"type":"tool_result","status":"error"})",
                 {event(ResultEvent{"failed", true})}},
        LineCase{
            "gemini_run_failed", "gemini", R"({"type":"result","status":"error"})", {event(ErrorEvent{"the run failed"})}},
        LineCase{"no_type_is_nothing", "gemini", R"({"role":"assistant"})", {}},
        LineCase{"not_an_object_is_nothing", "codex", R"([1,2])", {}}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

// The limit covers the kept text only: 20001 characters become 20000 and three dots, so a cut text
// is longer than the limit. Text of exactly the limit is returned as it is.
TEST(TextRules, CutCountsCharactersNotBytes) {
    const std::string ascii(20000, 'a');
    EXPECT_EQ(cut_chars(ascii, 20000), ascii);
    EXPECT_EQ(cut_chars(ascii + "b", 20000), ascii + "...");
    std::string wide;
    // Each piece is one character of two bytes, so the text has 20000 characters in 40000 bytes. A
    // limit counted in bytes would cut it in half, or could split a character.
    for (int i = 0; i < 20000; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(cut_chars(wide, 20000), wide);
    EXPECT_EQ(cut_chars(wide + "x", 20000), wide + "...");
}

// After the mcp__ prefix the first double underscore parts the server from the tool, and later
// ones belong to the tool's name: mcp__a__b__c gives a.b__c.
TEST(TextRules, ToolNamesSplitOnlyAfterTheMcpPrefix) {
    EXPECT_EQ(tool_display_name("mcp__a__b__c"), "a.b__c");
    // With no second separator there is no tool to name, so the text stays as it is, prefix
    // included.
    EXPECT_EQ(tool_display_name("mcp__x"), "mcp__x");
    EXPECT_EQ(tool_display_name("mcp__"), "mcp__");
    EXPECT_EQ(tool_display_name("Read"), "Read");
}

TEST(TextRules, ValueTextOfEachKind) {
    // A default-made value is JSON null. It gives the same empty text as a null pointer, so a
    // caller can pass a member that was not found.
    const json::Value null;
    EXPECT_EQ(value_text(nullptr, std::nullopt), "");
    EXPECT_EQ(value_text(&null, std::nullopt), "");
    const json::Value text("ab");
    // A string gives its bare text without quotes, then the character limit applies: "ab" cut at 1
    // is "a...".
    EXPECT_EQ(value_text(&text, 1), "a...");
    const auto list = json::parse_text(R"([1, "x"])");
    // Must hold before the pointer to the parsed value is taken below.
    ASSERT_TRUE(list);
    // Other kinds are written as compact JSON, so the space after the comma in the source is gone.
    EXPECT_EQ(value_text(&*list, std::nullopt), R"([1,"x"])");
}

}  // namespace
}  // namespace kelvoranth::agent_runner
