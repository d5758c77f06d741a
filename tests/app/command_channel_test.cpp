/*
 * Sends commands through the window's channel as the page would and compares the exact text that
 * comes back. Each call goes from the fixture through call_command to invoke_handler, which checks
 * the arguments before a sink or the window look target sees them. The fake sink and the recording
 * look target stand in for the launcher, so a test can tell what arrived and what was refused on
 * the way. The last test drives a Responder directly, without the channel, to pin down its promise
 * of exactly one answer.
 */
#include <gtest/gtest.h>


#include "app/command_call.h"
#include "app/command_channel.h"
#include "support/row_name.h"

namespace kelvoranth::app {
namespace {

// Answers at once with fixed or echoed text, so any error a test sees with this sink in place was
// made by the channel itself.
class FakeSink final : public CommandSink {
public:
    std::optional<json::Value> last_action;
    CommandResult act(const json::Value& action, const WindowRequests&) override {
        last_action = action;
        return std::string("true");
    }
    CommandResult snapshot() override { return std::string("{}"); }
    // Echoes the decoded arguments as JSON, which lets a test read back the number and the repo as
    // the channel understood them; an absent repo shows as null.
    CommandResult log(std::uint64_t from, const std::optional<std::string>& repo) override {
        return "[" + std::to_string(from) + "," + (repo ? "\"" + *repo + "\"" : "null") + "]";
    }
};

// GoogleTest builds a new fixture for each test, so a sink swapped in one test or a look recorded
// there does not reach the next.
class Channel : public ::testing::Test {
protected:
    WorkerPool workers;
    std::shared_ptr<FakeSink> sink = std::make_shared<FakeSink>();
    // One entry for each look that was applied, as the dark flag and packed colour; its size shows
    // whether a refused call got through.
    std::vector<std::pair<bool, std::uint32_t>> looks;
    // Declared after workers and sink because its initialiser uses both, and members are built in
    // declaration order. Only the label "main" counts as a window here.
    CommandServices services{sink, nullptr, &workers,
                             WindowLookTarget{[](std::string_view label) { return label == "main"; },
                                              [this](std::string_view, bool dark, bool, std::uint32_t colour) {
                                                  looks.emplace_back(dark, colour);
                                              }},
                             WindowRequests{}};

    // Gives {handled, answer}: the flag is false, with an empty answer, when the channel does not
    // take the name, and otherwise the answer begins with "ok:" or "error:".
    std::pair<bool, std::string> call(std::string name, std::string_view args_json, std::string label = "main",
                                      bool bytes = false) {
        return call_command(services, std::move(name), args_json, std::move(label), bytes);
    }
};

TEST_F(Channel, KnowsExactlyTheSevenNames) {
    // Near misses in case, a trailing space and the empty name show that names are matched
    // exactly, without trimming or folding.
    for (std::string_view name : {"Snapshot", "ACT", "log ", "", "window.minimize", "agent-events"})
        EXPECT_FALSE(call(std::string(name), "{}").first) << name;
    EXPECT_EQ(command_not_found("Snapshot"), "Command Snapshot not found");
    EXPECT_EQ(call("snapshot", "{}"), std::pair(true, std::string("ok:{}")));
}

// One call and its whole answer, including the "ok:" or "error:" prefix that call_command puts
// before it.
struct ArgCase {
    std::string command, args, expected;
};

// Takes WithParamInterface instead of TestWithParam because Channel already derives from Test, and
// a second Test base would be ambiguous.
class ArgumentTexts : public Channel, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(ArgumentTexts, AnswerExactly) {
    EXPECT_EQ(call(GetParam().command, GetParam().args).second, GetParam().expected) << GetParam().args;
}

// The rows sit at the edges of each argument type. The largest 64-bit number must come back digit
// for digit, which a detour through a double would lose, while 1.5 fails as a wrong type and -1 as
// a wrong value. A repo may be null or left out, but a link may not be null. A tint needs exactly
// three numbers from 0 to 255: two, four, 256 and -1 are each refused, and too short and too long
// have different wording.
INSTANTIATE_TEST_SUITE_P(
    Commands, ArgumentTexts,
    ::testing::Values(
        ArgCase{"log", R"({"from":2})", "ok:[2,null]"}, ArgCase{"log", R"({"from":2,"repo":null})", "ok:[2,null]"},
        ArgCase{"log", R"({"from":18446744073709551615,"repo":"a/b"})", "ok:[18446744073709551615,\"a/b\"]"},
        ArgCase{"log", R"({})", "error:invalid args `from` for command `log`: command log missing required key from"},
        ArgCase{"log", R"({"from":1.5})",
                "error:invalid args `from` for command `log`: invalid type: floating point `1.5`, expected u64"},
        ArgCase{"log", R"({"from":-1})",
                "error:invalid args `from` for command `log`: invalid value: integer `-1`, expected u64"},
        ArgCase{"log", R"({"from":0,"repo":5})",
                "error:invalid args `repo` for command `log`: invalid type: integer `5`, expected a string"},
        ArgCase{"act", R"({})", "error:invalid args `action` for command `act`: command act missing required key action"},
        ArgCase{"act", R"({"action":{"type":"x"}})", "ok:true"},
        ArgCase{"probe_link", R"({"link":null})",
                "error:invalid args `link` for command `probe_link`: invalid type: unit value, expected a string"},
        ArgCase{"probe_link", R"({"link":"https://x.org"})", "error:Link checks are not available yet."},
        ArgCase{"project_update_notes", R"({"repo":"a/b"})", "error:Update notes are not available yet."},
        ArgCase{"agent_events", R"({"from":7})", R"(ok:{"from":0,"events":[],"omitted":0})"},
        ArgCase{"agent_events", R"({"from":-1})",
                "error:invalid args `from` for command `agent_events`: invalid value: integer `-1`, expected u64"},
        ArgCase{"window_look", R"({"glass":true,"tint":[1,2,3]})",
                "error:invalid args `dark` for command `window_look`: command window_look missing required key dark"},
        ArgCase{"window_look", R"({"dark":true,"tint":[1,2,3]})",
                "error:invalid args `glass` for command `window_look`: command window_look missing required key glass"},
        ArgCase{"window_look", R"({"dark":1,"glass":true,"tint":[1,2,3]})",
                "error:invalid args `dark` for command `window_look`: invalid type: integer `1`, expected a boolean"},
        ArgCase{"window_look", R"({"dark":true,"glass":true,"tint":[12,10]})",
                "error:invalid args `tint` for command `window_look`: invalid length 2, expected an array of length 3"},
        ArgCase{"window_look", R"({"dark":true,"glass":true,"tint":[12,10,18,0]})",
                "error:invalid args `tint` for command `window_look`: invalid length 4, expected fewer elements in array"},
        ArgCase{"window_look", R"({"dark":true,"glass":true,"tint":[256,0,0]})",
                "error:invalid args `tint` for command `window_look`: invalid value: integer `256`, expected u8"},
        ArgCase{"window_look", R"({"dark":true,"glass":true,"tint":[-1,0,0]})",
                "error:invalid args `tint` for command `window_look`: invalid value: integer `-1`, expected u8"},
        ArgCase{
            "window_look", R"({"dark":true,"glass":true,"tint":"red"})",
            "error:invalid args `tint` for command `window_look`: invalid type: string \"red\", expected an array of length 3"}),
    kv_test::row_name_by(&ArgCase::command));

// The payload has no from key either, yet the refusal speaks of the bytes payload, so the
// payload's kind is checked before the missing key.
TEST_F(Channel, BytesPayloadIsRefusedByEveryArgument) {
    EXPECT_EQ(call("log", "{}", "main", true).second,
              "error:invalid args `from` for command `log`: command log expected a value for key from but the IPC call "
              "used a bytes payload");
    // A command without arguments does not read the payload.
    EXPECT_EQ(call("snapshot", "{}", "main", true).second, "ok:{}");
}

TEST_F(Channel, WindowLookPacksTheTintAndChangesNothingWhenRefused) {
    EXPECT_EQ(call("window_look", R"({"dark":true,"glass":true,"tint":[12,10,18]})").second, "ok:null");
    ASSERT_EQ(looks.size(), 1U);
    // The first tint number lands in the lowest byte and the last in the highest: 12, 10 and 18
    // are 0x0C, 0x0A and 0x12, giving 0x120A0C.
    EXPECT_EQ(looks[0], std::pair(true, std::uint32_t{0x120A0C}));
    // One number short, so it must be refused before the look target runs; the count at the end of
    // the test proves it, and the refusal's wording is held by the argument rows.
    call("window_look", R"({"dark":false,"glass":true,"tint":[12,10]})");
    // These arguments are valid, so the refusal comes from the label alone: the fixture's target
    // knows no window called "splash".
    EXPECT_EQ(call("window_look", R"({"dark":true,"glass":true,"tint":[1,2,3]})", "splash").second,
              "error:current webview is not a WebviewWindow");
    EXPECT_EQ(looks.size(), 1U);
}

TEST_F(Channel, UnavailableSinkNeverPretendsSuccess) {
    // Replaces the fake sink for this test only. The calls below carry valid arguments, so they
    // pass the channel's checks and the errors come from this sink.
    services.sink = std::make_shared<UnavailableCommandSink>();
    EXPECT_EQ(call("act", R"({"action":{"type":"refresh"}})").second, "error:Actions are not available yet.");
    EXPECT_EQ(call("snapshot", "{}").second, "error:The launcher's state is not available yet.");
    EXPECT_EQ(call("log", R"({"from":0})").second, "error:Job logs are not available yet.");
}

TEST(Responder, DroppedUnansweredRejectsOnceAndAnswersOnlyOnce) {
    int count = 0;
    std::string last;
    {
        // Leaves the block without being answered, so its destructor has to deliver the error;
        // otherwise a page waiting on the command would never hear back.
        Responder r([&](CommandResult result) {
            ++count;
            last = result ? *result : result.error();
        });
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, "The command ended without an answer.");
    // Shares the counter, which already stands at 1: the first answer makes it 2 and the second
    // must be dropped. This responder is still alive at the check, so its destructor plays no part
    // in the count.
    Responder twice([&](CommandResult) { ++count; });
    twice.answer(std::string("1"));
    twice.answer(std::string("2"));
    EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace kelvoranth::app
