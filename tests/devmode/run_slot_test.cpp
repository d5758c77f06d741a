// The run's event list and its paging, the pending text, request and
// response files, and the line reader of the agent's pipes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "devmode/agent/run.h"
#include "devmode/agent/run_threads_impl.h"
#include "devmode/agent/runner.h"
#include "support/temp_dir.h"

namespace kelvoranth::agent_runner {
namespace {

namespace fs = std::filesystem;

TEST(EventList, KeepsTheNewestThreeHundredAndPagesFromWhatIsKept) {
    RunSlot slot;
    // Without a run the page starts at 0, whatever position was asked for.
    EXPECT_EQ(events_page_text(agent_events_since(slot, 7)), R"({"from":0,"events":[],"omitted":0})");
    slot.run.emplace();
    // Pushes e0 to e300. The 301st push drops e0, but positions keep counting from the first event
    // ever pushed, so e1 stays at position 1.
    for (int i = 0; i < 301; ++i) push_agent_event(*slot.run, TextEvent{"e" + std::to_string(i)});
    // Position 0 is no longer kept, so the page starts at 1 and reports the one event lost in
    // between.
    EventsPage page = agent_events_since(slot, 0);
    EXPECT_EQ(page.from, 1u);
    EXPECT_EQ(page.omitted, 1u);
    ASSERT_EQ(page.events.size(), 300u);
    EXPECT_EQ(page.events.front(), AgentEvent(TextEvent{"e1"}));
    // 301 is the position after the newest event: a reader that is up to date gets an empty page
    // and the same position back.
    page = agent_events_since(slot, 301);
    EXPECT_EQ(page.from, 301u);
    EXPECT_TRUE(page.events.empty());
    page = agent_events_since(slot, 300);
    ASSERT_EQ(page.events.size(), 1u);
    EXPECT_EQ(page.events.front(), AgentEvent(TextEvent{"e300"}));
}

TEST(EventList, BlankTextAddsNothingAndRaisesNothing) {
    // The flag is taken once before the first push, so the checks below see only what the pushes
    // raise; taking it also clears it.
    AgentRun run;
    (void)run.changed.take();
    push_agent_event(run, TextEvent{" \n\t"});
    EXPECT_TRUE(run.events.empty());
    EXPECT_FALSE(run.changed.take());
    push_agent_event(run, TextEvent{"x"});
    EXPECT_TRUE(run.changed.take());
}

TEST(EventList, PendingTextLandsBeforeTheNextEventAndDeltasBreakAtTheLastLineFeed) {
    AgentRun run;
    apply_output_item(run, TextDelta{"Hel"});
    // Pending text is now "Hello\nWor". What stands before the last line feed becomes an event,
    // and "Wor" waits for more.
    apply_output_item(run, TextDelta{"lo\nWor"});
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0], AgentEvent(TextEvent{"Hello"}));
    apply_output_item(run, TextDelta{"ld"});
    apply_output_item(run, TextDelta{"\n\n"});  // takes out "World\n\n"
    apply_output_item(run, TextDelta{"  ab "});
    // An event that is not a delta first flushes the pending "  ab ", so the text keeps its place
    // ahead of the tool call. Trailing blanks are removed, leading ones stay.
    apply_output_item(run, AgentEvent(ToolEvent{"t", ""}));
    ASSERT_EQ(run.events.size(), 4u);
    EXPECT_EQ(run.events[1], AgentEvent(TextEvent{"World"}));
    EXPECT_EQ(run.events[2], AgentEvent(TextEvent{"  ab"}));
    EXPECT_EQ(run.events[3], AgentEvent(ToolEvent{"t", ""}));
    // Blank pending text is cleared without adding an event.
    run.pending_text = "  \n";
    flush_agent_text(run);
    EXPECT_EQ(run.events.size(), 4u);
    EXPECT_TRUE(run.pending_text.empty());
}

// event_text puts kind first and then the fields in a fixed order, with null for an absent
// optional. event_value builds a JSON object instead, whose keys come out alphabetically: args,
// kind, name.
TEST(EventForms, WindowFormKeepsTheFieldOrderAndNullsAbsentValues) {
    EXPECT_EQ(event_text(ApprovalEvent{"r1", "fix", "{}", "s", std::nullopt}),
              R"({"kind":"approval","id":"r1","tool":"fix","args":"{}","summary":"s","detail":null})");
    EXPECT_EQ(event_text(AnswerEvent{"r1", true, std::nullopt}),
              R"({"kind":"answer","id":"r1","approved":true,"note":null})");
    EXPECT_EQ(event_text(DoneEvent{-1, false}), R"({"kind":"done","code":-1,"stopped":false})");
    EXPECT_EQ(event_text(ResultEvent{"t", true}), R"({"kind":"result","text":"t","error":true})");
    EXPECT_EQ(json::to_text(event_value(ToolEvent{"n", "a"})), R"({"args":"a","kind":"tool","name":"n"})");
}

TEST(RequestFiles, OnlyWellNamedRequestsAreListed) {
    kelvoranth::testing::TempDir dir;
    // Only the first two names count. The others fail by a length of 65, an underscore, a dot
    // inside the id, the response ending, and an empty id.
    for (const std::string& name :
         std::vector<std::string>{"x.request.json", "y-2.request.json", std::string(65, 'a') + ".request.json",
                                  "a_b.request.json", "a.b.request.json", "z.response.json", ".request.json"})
        std::ofstream(dir.path() / name) << "{}";
    std::vector<std::string> ids = list_request_ids(dir.path()).value();
    // A folder is listed in no fixed order, so the ids are sorted before the comparison.
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "y-2"}));
    // A folder that can't be read is an error, not an empty list.
    EXPECT_FALSE(list_request_ids(dir.path() / "missing"));
}

TEST(RequestFiles, AResponseIsWrittenWholeThroughATemporaryFile) {
    kelvoranth::testing::TempDir dir;
    ASSERT_TRUE(write_response(dir.path(), "r-1", false, std::string("the player denied it")));
    std::ifstream in(dir.path() / "r-1.response.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), R"({"approved":false,"note":"the player denied it"})");
    // The temporary name must be gone once the call returns; only the finished response remains.
    EXPECT_FALSE(fs::exists(dir.path() / "r-1.response.json.tmp"));
    // An absent note is written as an empty string, not as null.
    ASSERT_TRUE(write_response(dir.path(), "r-2", true, std::nullopt));
    std::ifstream second(dir.path() / "r-2.response.json");
    std::stringstream approved;
    approved << second.rdbuf();
    EXPECT_EQ(approved.str(), R"({"approved":true,"note":""})");
    // An underscore is refused here too, by the same kind of id rule as in the listing.
    EXPECT_EQ(write_response(dir.path(), "a_b", true, std::nullopt), std::unexpected(std::string("bad request id")));
    // The folder does not exist, so the write already fails at the temporary file, and the error
    // starts with that file's path.
    const auto missing = write_response(dir.path() / "gone", "r", true, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with((dir.path() / "gone" / "r.response.json.tmp").string() + ": "));
}

// The lines a reader gives for bytes written to a pipe and then closed.
std::vector<OutputLine> read_all(const std::string& bytes, std::size_t longest) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    // The writer needs its own thread: a pipe holds a limited number of bytes, so a long write
    // would block forever if reading began only afterwards. Closing the write end lets the reader
    // see the end of the data and finish its loop.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than offered, so the loop goes on from what was accepted.
            const ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(ends[1]);
    });
    LineReader reader(ends[0], longest);
    std::vector<OutputLine> lines;
    while (std::optional<OutputLine> line = reader.next()) lines.push_back(std::move(*line));
    // Joined before the return, because the thread uses bytes and ends by reference.
    writer.join();
    ::close(ends[0]);
    return lines;
}

TEST(PipeLines, SplitAtLineFeedsWithTheirEndsRemovedAndTheLastUnendedLineKept) {
    // Limit 64. The bytes hold a CRLF line, an empty line, a line with an invalid UTF-8 byte,
    // 20000 letters c, and a last line with no line feed.
    const std::vector<OutputLine> lines = read_all("a\r\n\nb\xFF\n" + std::string(20000, 'c') + "\nlast", 64);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[1].text, "");
    // The stray byte FF comes out as U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(lines[2].text, "b\xEF\xBF\xBD");
    // Longer than the limit: its first part, marked cut; the rest is dropped.
    EXPECT_EQ(lines[3].text, std::string(64, 'c'));
    EXPECT_TRUE(lines[3].cut);
    EXPECT_EQ(lines[4].text, "last");
    EXPECT_FALSE(lines[4].cut);
}

TEST(PipeLines, AMegabyteLineUnderTheLimitComesWhole) {
    // 1048576 bytes is more than a pipe usually holds at once, so the reader has to join the line
    // from several reads.
    const std::string big(1024 * 1024, 'x');
    const std::vector<OutputLine> lines = read_all(big + "\n", longest_line_bytes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), big.size());
    EXPECT_FALSE(lines[0].cut);
}

// 1735689600000 in base 36 starts with 22, written m, times 36 to the 7th, then 5, then 13,
// written d, and ends in 0. The process id stays decimal after the dash.
TEST(RunId, IsBase36MillisecondsAndTheProcessId) { EXPECT_EQ(make_run_id(1735689600000, 4242), "m5d4ruo0-4242"); }

}  // namespace
}  // namespace kelvoranth::agent_runner
