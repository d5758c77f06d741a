// The runner's output against real children: lines of both streams in the
// job's log (cut, decoded, trimmed), the console-run log receiving the same
// decoded lines, the result sentences, and cargo's JSON messages.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "json/document.h"
#include "launcher/jobs/whole_log.h"
#include "privacy/visible_text.h"
#include "runner/output_reader.h"
#include "runner/runner.h"
#include "runner_fakes.h"
#include "support/temp_dir.h"

namespace kelvoranth::runner {
namespace {

namespace fs = std::filesystem;
using namespace testing_fakes;

// Runs real child programs through run_logged and run_logged_cargo, then compares the job's log,
// the console-run sink and the returned result with exact expected texts. The stream tests run one
// script twice, sent to standard output and then to standard error, so both readers are held to
// the same rules. The cargo_line tests start no child: they feed single lines and compare the
// outcome with fixed values or with a verdict taken from the fully parsed message. The tests that
// build with cargo skip themselves when cargo cannot be run. Logs are read after the run has
// returned, which relies on the readers being done by then.
struct Stream {
    const char* name;
    const char* redirect;  // appended to the child's printing command
};

class BothStreams : public ::testing::TestWithParam<Stream> {
protected:
    // The log and the console-run log after running `script` with its
    // output sent to the stream under test.
    std::pair<std::vector<std::string>, std::vector<std::string>> run_printing(const std::string& script,
                                                                               RunTarget& target) {
        // This sink gets no event list, so it just collects lines. It goes into the job before the
        // run starts, and the local pointer lets the test read it afterwards.
        auto sink = std::make_shared<FakeSink>();
        (*target.job->lock())->console_run_log = sink;
        // The braces make the redirect cover the whole script, not just its last command: with
        // ">&2" the child runs "{ seq 1 4001; } >&2". The "; " before the closing brace is added
        // here, so a script must not end in a semicolon itself.
        const RunOutcome outcome = run_logged(target, shell("{ " + script + "; } " + GetParam().redirect));
        EXPECT_TRUE(outcome) << outcome.error();
        // Both halves are copies, each taken under its own lock, so the caller can compare them
        // without holding anything.
        return {log_of(target), sink->lines()};
    }
};

TEST_P(BothStreams, CutsAtLineFeedsKeepsProgressLinesLastStateAndRepairsBytes) {
    RunTarget target = fresh_target();
    // The raw string hands the backslashes to the shell's printf, which makes the bytes. Five
    // entries come out: "a", an empty line from the lone carriage return, the text with byte 0xFF
    // replaced by U+FFFD, an empty line, and "last", which must be logged although no line feed
    // ends it.
    const auto [log, copied] = run_printing(R"(printf 'a\r\r\n\r\nbad \377 byte\n\nlast')", target);
    // "a\r\r": the progress rule keeps the last state that showed something.
    const std::vector<std::string> expected{"a", "", "bad \xEF\xBF\xBD byte", "", "last"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(copied, expected) << "the console-run log gets the decoded lines too";
}

// A title change, a screen clear, a clipboard write and a progress line, as
// a git server or a game may write them: plain text in both logs.
TEST_P(BothStreams, TerminalEscapesNeverReachTheLogs) {
    RunTarget target = fresh_target();
    // In the first line the title, the clear and the clipboard sequences vanish whole, leaving a,
    // b, c and d. In the second, "%%" is printf's way to write "%", and just the state after the
    // last carriage return stays. In the third, \302\233 is the one-character form of ESC [ (an
    // octal escape takes at most three digits, so "31m" follows it), which also goes whole, while
    // the lone control characters \302\205 and \007 each become U+FFFD.
    const auto [log, copied] = run_printing(
        R"(printf 'a\033]0;owned\007b\033[2Jc\033]52;c;aGk=\033\\d\n10%%\r50%%\r100%%\tdone\n\302\23331mred\302\205 bell\007\n')",
        target);
    const std::vector<std::string> expected{"abcd", "100%\tdone", "red\xEF\xBF\xBD bell\xEF\xBF\xBD"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(copied, expected);
}

TEST_P(BothStreams, KeepsTheNewest3001Of4001LinesAndCountsTheRest) {
    RunTarget target = fresh_target();
    const auto [log, copied] = run_printing("seq 1 4001", target);
    // The numbers hang together: 4001 lines printed less 1000 dropped leaves 3001, so the oldest
    // line left is "1001". The size is asserted first because front and back need a log that is
    // not empty.
    ASSERT_EQ(log.size(), 3001U);
    EXPECT_EQ(log.front(), "1001");
    EXPECT_EQ(log.back(), "4001");
    EXPECT_EQ((*target.job->lock())->dropped_lines, 1000U);
    EXPECT_EQ(copied.size(), 4001U) << "the console-run log keeps every line";
}

TEST_P(BothStreams, AMebibyteLineIsOneEntry) {
    RunTarget target = fresh_target();
    // The first echo supplies the line feed that ends the long line; without it "after" would join
    // the same entry. The C++ literal "\\0" reaches tr as \0, which turns the zero bytes into x.
    const auto [log, copied] = run_printing("head -c 1048576 /dev/zero | tr '\\0' x; echo; echo after", target);
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0], std::string(1048576, 'x'));
    EXPECT_EQ(log[1], "after");
}

// The name function gives readable test names. GoogleTest accepts only letters, digits and
// underscores there and wants them unique, which is why the redirect itself cannot serve as the
// name.
INSTANTIATE_TEST_SUITE_P(Streams, BothStreams,
                         ::testing::Values(Stream{"standard_output", ""}, Stream{"standard_error", ">&2"}),
                         [](const ::testing::TestParamInfo<Stream>& row) { return std::string(row.param.name); });

TEST(RunnerOutput, MillionsOfLinesAllPassAndTheLastStays) {
    RunTarget target = fresh_target();
    // This is far more output than a pipe holds, so the child can finish only if both pipes are
    // drained while it runs.
    ASSERT_TRUE(run_logged(target, shell("seq 1 2000000; seq 1 1000000 >&2")));
    const auto job = target.job->lock();
    // One lock covers both reads, so the two numbers belong to the same state. Kept plus dropped
    // must give 2000000 + 1000000, which shows that no line went missing uncounted, whatever the
    // trimming left.
    EXPECT_EQ((*job)->log.size() + (*job)->dropped_lines, 3000000U);
    EXPECT_LE((*job)->log.size(), log_limit);
}

// The job's log keeps its last lines; a job that keeps its whole log (as
// the command line's do) has every line of both streams in its file, in
// each stream's order, and the private values hidden.
TEST(RunnerOutput, TheWholeLogHasEveryLineTheJobsLogDropped) {
    const testing::TempDir dir;
    // The test creates neither "logs" nor "whole", so it relies on the open call below to make the
    // folders.
    const fs::path file = dir.path() / "logs" / "whole" / "game.log";
    RunTarget target = fresh_target();
    const std::vector<std::string> hidden{"secret-value"};
    (*target.job->lock())->whole_log = jobs::WholeLog::open(file, hidden);
    // The first three letters tell the lines apart later: "out" for 6000 lines of standard output,
    // "err" for 3000 of standard error, and "the" for the one line carrying the hidden value.
    ASSERT_TRUE(
        run_logged(target, shell("seq -f 'out %g' 1 6000; { echo 'the secret-value'; seq -f 'err %g' 1 3000; } >&2")));
    // Makes sure the job's log really lost lines; otherwise the file would prove nothing beyond
    // what the log already shows.
    EXPECT_GT((*target.job->lock())->dropped_lines, 0U);
    (*target.job->lock())->whole_log->flush();

    // The job still owns the writer at this point, so the flush above has to come before the file
    // is read.
    std::ifstream in(file);
    std::map<std::string, std::vector<std::string>, std::less<>> streams;
    // The order between the two streams is not fixed, only the order within each. Sorting the
    // lines into lists by their first three letters lets each stream be checked on its own.
    for (std::string line; std::getline(in, line);) streams[line.substr(0, 3)].push_back(line);
    ASSERT_EQ(streams["out"].size(), 6000U);
    ASSERT_EQ(streams["err"].size(), 3000U);
    for (std::size_t i = 0; i < 6000; ++i) ASSERT_EQ(streams["out"][i], "out " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 3000; ++i) ASSERT_EQ(streams["err"][i], "err " + std::to_string(i + 1));
    EXPECT_EQ(streams["the"], std::vector<std::string>{"the <private>"});
    // Exactly three groups means that no line with another beginning, such as a torn one or an
    // empty one, got into the file.
    EXPECT_EQ(streams.size(), 3U);
}

TEST(RunnerOutput, EveryLineOfBothStreamsIsLoggedBeforeTheReturn) {
    RunTarget target = fresh_target();
    ASSERT_TRUE(run_logged(target, shell("echo out; echo err >&2; echo more")));
    std::vector<std::string> log = log_of(target);
    // "err" may land before, between or after the other two, since it comes through another pipe.
    // Sorting takes that order out of the comparison.
    std::ranges::sort(log);
    EXPECT_EQ(log, (std::vector<std::string>{"err", "more", "out"}));
}

// One program to run and the result it must give. "{dir}" is replaced in the program and in the
// expected text, but not in the arguments.
struct Ending {
    const char* name;
    std::string program;  // "{dir}" stands for a fresh folder
    std::vector<std::string> args;
    std::string expected;  // empty: success
};

class RunnerResult : public ::testing::TestWithParam<Ending> {};

TEST_P(RunnerResult, IsTheExactSentenceAndNothingIsLogged) {
    testing::TempDir dir;
    // A link to the shell whose name holds a quote and a backslash: it runs like /bin/sh, but its
    // path has to be escaped in the result sentence.
    const fs::path odd = dir.path() / "we\"ird\\sh";
    fs::create_symlink("/bin/sh", odd);
    const auto expand = [&](std::string text) {
        // Searches from the front again after each replacement until no "{dir}" is left, replacing
        // its five characters, so "{dir}/absent" becomes the temp folder's path followed by
        // "/absent". It ends because the folder's own path does not contain "{dir}".
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.path().string());
        return text;
    };
    RunTarget target = fresh_target();
    const RunOutcome outcome = run_logged(target, command_of(expand(GetParam().program), GetParam().args));
    if (GetParam().expected.empty()) {
        EXPECT_TRUE(outcome) << outcome.error();
    } else {
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), expand(GetParam().expected));
    }
    // Holds for the failures too: the reason a program could not start or ended badly is in the
    // returned error alone, and whether to log it is left to the caller.
    EXPECT_TRUE(log_of(target).empty());
}

// A bare name that is not found gets a sentence of its own, while a path that is missing gets the
// system's error text. "$$" is the shell's own process id, so in the crash row the direct child
// itself dies of the signal. The last row turns the path we"ird\sh into we\"ird\\sh between the
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Programs, RunnerResult,
    ::testing::Values(Ending{"exit_zero", "/bin/sh", {"-c", "exit 0"}, ""},
                      Ending{"bare_name_not_found",
                             "kv-no-such-program-anywhere",
                             {},
                             "could not start \"kv-no-such-program-anywhere\": program not found"},
                      Ending{"missing_path",
                             "{dir}/absent",
                             {},
                             "could not start \"{dir}/absent\": No such file or directory (os error 2)"},
                      Ending{"exit_three", "/bin/sh", {"-c", "exit 3"}, "\"/bin/sh\" ended with exit code: 3"},
                      Ending{"crash", "/bin/sh", {"-c", "kill -SEGV $$"}, "\"/bin/sh\" ended with signal: 11 (SIGSEGV)"},
                      Ending{"backslash_and_quote",
                             "{dir}/we\"ird\\sh",
                             {"-c", "exit 1"},
                             "\"{dir}/we\\\"ird\\\\sh\" ended with exit code: 1"}),
    [](const ::testing::TestParamInfo<Ending>& row) { return std::string(row.param.name); });

// One line of cargo output and what must come of it. An absent logged value means that the line
// adds nothing to the log, which differs from logging an empty line; is_artifact tells whether the
// message joins the list.
struct CargoCase {
    const char* name;
    std::string line;
    bool is_stdout;
    std::optional<std::string> logged;
    bool is_artifact;
};

class CargoLines : public ::testing::TestWithParam<CargoCase> {};

TEST_P(CargoLines, LogOnlyTextAndRenderedDiagnostics) {
    // A new list for each row, so its size afterwards is 1 or 0 because of this line alone.
    const CargoArtifacts artifacts = std::make_shared<Guarded<std::vector<json::Value>>>();
    std::string scratch;
    EXPECT_EQ(cargo_line(artifacts, GetParam().line, GetParam().is_stdout, scratch), GetParam().logged);
    EXPECT_EQ((*artifacts->lock())->size(), GetParam().is_artifact ? 1U : 0U);
}

// "42" and "true" are valid JSON, so they count as messages with nothing to show and not as text.
// "Reason" with a capital is another key than "reason". The same artifact message on standard
// error is plain text: it is logged as it stands and not collected. A rendered diagnostic stays
// one entry with its line feed inside.
INSTANTIATE_TEST_SUITE_P(
    Messages, CargoLines,
    ::testing::Values(
        CargoCase{"plain_text", "   Compiling tiny v0.1.0", true, "   Compiling tiny v0.1.0", false},
        CargoCase{"bare_number", "42", true, std::nullopt, false},
        CargoCase{"bare_true", "true", true, std::nullopt, false},
        CargoCase{"artifact", R"({"reason":"compiler-artifact","executable":"/t/tiny"})", true, std::nullopt, true},
        CargoCase{"artifact_without_program", R"({"reason":"compiler-artifact","executable":null})", true, std::nullopt,
                  false},
        CargoCase{"rendered_two_lines", R"({"reason":"compiler-message","message":{"rendered":"error: x\n --> y"}})",
                  true, "error: x\n --> y", false},
        CargoCase{"rendered_colours_and_a_title",
                  R"({"message":{"rendered":"\u001b[1;31merror\u001b[0m: x\u001b]0;t\u0007\n --> y"}})", true,
                  "error: x\n --> y", false},
        CargoCase{"case_matters", R"({"Reason":"compiler-artifact","executable":"/t/tiny"})", true, std::nullopt, false},
        CargoCase{"json_on_standard_error", R"({"reason":"compiler-artifact","executable":"/t/tiny"})", false,
                  R"({"reason":"compiler-artifact","executable":"/t/tiny"})", false}),
    [](const ::testing::TestParamInfo<CargoCase>& row) { return std::string(row.param.name); });

// What a cargo message's line comes to, told from the message's whole tree:
// the rule the handler keeps however it reads the line.
struct TreeVerdict {
    // Absent when the line is to leave no entry in the log.
    std::optional<std::string> logged;
    // The whole parsed message, set just for an artifact that names its program.
    std::optional<json::Value> artifact;
};

// Parses the line completely and then applies the rules in order: a line that does not parse is
// logged unchanged, an artifact with a program is collected, a rendered diagnostic is logged, and
// other valid JSON yields nothing. It serves as the yardstick for cargo_line, so a change to the
// message rules has to be made here too.
TreeVerdict verdict_from_tree(const std::string& line) {
    json::ReadResult<json::Value> parsed = json::parse_text(line);
    if (!parsed) return {line, std::nullopt};
    const json::Value* reason = parsed->find("reason");
    const json::Value* executable = parsed->find("executable");
    // Both values must be strings. With "executable":null the test fails and the message goes on
    // to the diagnostic check below, which finds nothing in a plain artifact message.
    if (reason != nullptr && reason->if_string() != nullptr && *reason->if_string() == "compiler-artifact" &&
        executable != nullptr && executable->if_string() != nullptr)
        return {std::nullopt, std::move(*parsed)};
    if (const json::Value* diagnostic = parsed->find("message"))
        if (const json::Value* rendered = diagnostic->find("rendered"); rendered != nullptr && rendered->if_string()) {
            // A copy, because make_visible changes the text in place and the tree is read through
            // const pointers.
            std::string text = *rendered->if_string();
            privacy::make_visible(text);
            return {text, std::nullopt};
        }
    return {};
}

// Repeats the opening and closing parts around the inner text: nested("[", "]", 2, "1") gives
// "[[1]]". A depth of zero gives just the inner text.
std::string nested(std::string_view open, std::string_view close, int depth, std::string_view inside) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inside;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Lines where a reader that looks only at the members it needs could part
// from the whole tree: repeated keys, escapes, nesting at the limit, errors
// after the members that matter, JSON that is no object.
TEST(CargoLines, EachMessageComesToWhatItsWholeTreeSays) {
    // No expected values stand here; they come from verdict_from_tree. The lines with real tabs,
    // carriage returns or a 0x01 byte are ordinary literals, as a raw one would pass on the
    // backslash. In the deep lines the outer object adds a level: 125 brackets make 126 levels and
    // 126 make 127. The last line reaches 127 with 125 brackets, since they sit inside "message"
    // as well.
    const std::vector<std::string> lines{
        R"({"reason":"compiler-artifact","package_id":"a 0.1.0","target":{"name":"a","kind":["bin"]},"executable":null,"fresh":false})",
        R"({"reason":"compiler-artifact","executable":"/t/a","filenames":["/t/a"],"profile":{"opt_level":"0"}})",
        R"({"executable":"/t/a","reason":"compiler-artifact"})",
        R"({"reason":"compiler-artifact","executable":"/t/a","executable":null})",
        R"({"reason":"compiler-artifact","executable":null,"executable":"/t/b"})",
        R"({"reason":"compiler-artifact","reason":"build-finished","executable":"/t/a"})",
        R"({"reason":7,"executable":"/t/a"})",
        R"({"re\u0061son":"compiler-artifact","executable":"/t/a"})",
        R"({"reason":"compiler-artifact","executable":"/t/\u00e9"})",
        R"({"reason":"compiler-message","message":{"rendered":"warning: x\n --> src/lib.rs:1:9\n","level":"warning"}})",
        R"({"message":{"rendered":"first"},"message":{"level":"warning"}})",
        R"({"message":{"rendered":"first","rendered":null}})",
        R"({"message":{"rendered":null,"rendered":"last"}})",
        R"({"message":"rendered"})",
        R"({"message":["rendered","x"]})",
        R"({"message":{"rendered":"a \"quoted\" \\ path\ttab"}})",
        R"({"message":{"rendered":"\u001b[33mwarning\u001b[0m: \ud83d\ude00"}})",
        R"({"message":{"rendered":"lone \ud800 surrogate"}})",
        R"({"message":{"rendered":"ok"},"other":"lone \udc00 trailing"})",
        R"({"message":{"rendered":"ok"},"n":1e400})",
        R"({"message":{"rendered":"ok"},"n":-0.5e-3,"big":18446744073709551615,"neg":-9223372036854775808})",
        R"({"message":{"rendered":"ok"},"n":01})",
        R"({"message":{"rendered":"ok"},})",
        R"({"message":{"rendered":"ok"}} trailing)",
        R"({"message":{"rendered":"ok"}}   )",
        "  \t{\"message\" : { \"rendered\" : \"spaced\" } }\r",
        R"({"message":{"rendered":"ok"},"bad":"\x"})",
        R"({"message":{"rendered":"ok"},"bad":tru})",
        R"({"message":{"rendered":"ok"})",
        "{\"message\":{\"rendered\":\"control \x01 byte\"}}",
        R"({"reason":"build-script-executed","linked_libs":[],"env":[["A","1"]],"out_dir":"/t/out"})",
        R"({"reason":"build-finished","success":true})",
        R"({})",
        R"([{"reason":"compiler-artifact","executable":"/t/a"}])",
        R"("compiler-artifact")",
        R"(null)",
        "{",
        "",
        "   Compiling a v0.1.0",
        "{\"message\":{\"rendered\":\"ok\"},\"deep\":" + nested("[", "]", 125, "1") + "}",
        "{\"message\":{\"rendered\":\"ok\"},\"deep\":" + nested("[", "]", 126, "1") + "}",
        "{\"message\":{\"rendered\":\"ok\"},\"deep\":" + nested("{\"k\":", "}", 126, "1") + "}",
        "{\"message\":{\"rendered\":\"ok\",\"deep\":" + nested("[", "]", 125, "1") + "}}",
    };
    for (const std::string& line : lines) {
        const CargoArtifacts artifacts = std::make_shared<Guarded<std::vector<json::Value>>>();
        std::string scratch;
        // The result is held as a view, so the line and the scratch string must both outlive the
        // comparison below.
        const std::optional<std::string_view> logged = cargo_line(artifacts, line, true, scratch);
        const TreeVerdict expected = verdict_from_tree(line);
        EXPECT_EQ(logged, expected.logged) << line;
        // Copies the list out, so the lock is released at the end of this statement and the checks
        // work on the test's own data.
        const std::vector<json::Value> list = **artifacts->lock();
        // Stops the test on a wrong size, because front below must not be called on an empty list.
        ASSERT_EQ(list.size(), expected.artifact ? 1U : 0U) << line;
        if (expected.artifact) {
            EXPECT_EQ(list.front(), *expected.artifact) << line;
        }
    }
}

// A tiny cargo project of one file, built offline into its own folder.
// "json-render-diagnostics" has cargo print diagnostics as text on standard
// error; plain "json" puts each one's rendered text into its message.
platform::Command cargo_build(const fs::path& root, std::string_view main_rs,
                              std::string format = "--message-format=json-render-diagnostics") {
    // Creating "src" creates the root as well when it is missing.
    fs::create_directories(root / "src");
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before cargo starts.
    std::ofstream(root / "Cargo.toml") << "[package]\nname = \"tiny\"\nversion = \"0.1.0\"\nedition = \"2021\"\n";
    std::ofstream(root / "src" / "main.rs") << main_rs;
    // The explicit target folder takes precedence over one set in the environment, so the build
    // output stays under the given root.
    platform::Command command =
        command_of("cargo", {"build", std::move(format), "--manifest-path", (root / "Cargo.toml").string(),
                             "--target-dir", (root / "target").string()});
    command.set_env("CARGO_NET_OFFLINE", "true");
    command.set_env("CARGO_TERM_COLOR", "never");
    return command;
}

// A cargo that is missing and one that fails to tell its version both give an error result and so
// count as not installed.
bool has_cargo() { return run_logged(fresh_target(), command_of("cargo", {"--version"})).has_value(); }

TEST(RunLoggedCargo, BuiltProgramGoesToTheListAndNoJsonToTheLog) {
    if (!has_cargo()) GTEST_SKIP() << "cargo is not installed";
    testing::TempDir dir;
    RunTarget target = fresh_target();
    const CargoArtifacts artifacts = std::make_shared<Guarded<std::vector<json::Value>>>();
    const RunOutcome outcome =
        run_logged_cargo(target, cargo_build(dir.path(), "fn main() { println!(\"hi\"); }\n"), artifacts);
    ASSERT_TRUE(outcome) << outcome.error();
    // This keeps the list's lock until the test ends. The log below is read under the job's own
    // lock, which is a different one.
    const auto list = *artifacts->lock();
    ASSERT_EQ(list->size(), 1U);
    const json::Value* executable = (*list)[0].find("executable");
    ASSERT_TRUE(executable && executable->if_string());
    EXPECT_TRUE(fs::exists(*executable->if_string()));
    // Cargo's messages are JSON objects, so a line beginning with "{" would be one that slipped
    // through to the log.
    for (const std::string& line : log_of(target)) EXPECT_FALSE(line.starts_with("{")) << line;
}

TEST(RunLoggedCargo, CompileErrorIsLoggedAsOneRenderedEntry) {
    if (!has_cargo()) GTEST_SKIP() << "cargo is not installed";
    testing::TempDir dir;
    RunTarget target = fresh_target();
    const CargoArtifacts artifacts = std::make_shared<Guarded<std::vector<json::Value>>>();
    // Assigning a string to a u32 is the type error E0308. The plain "json" format is needed here,
    // because it makes the diagnostic arrive inside a message, where the handler has to unpack it.
    const RunOutcome outcome = run_logged_cargo(
        target, cargo_build(dir.path(), "fn main() { let x: u32 = \"text\"; }\n", "--message-format=json"), artifacts);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "\"cargo\" ended with exit code: 101");
    const std::vector<std::string> log = log_of(target);
    // Wants the error code at the front and a line feed in the same entry. If the rendered text
    // were split into lines, no single entry would meet both.
    const auto rendered = std::ranges::find_if(log, [](const std::string& line) {
        return line.starts_with("error[E0308]") && line.find('\n') != std::string::npos;
    });
    // Stops here when nothing matched, since the next check reads through the iterator.
    ASSERT_NE(rendered, log.end()) << "a multi-line rendered diagnostic";
    EXPECT_NE(rendered->find("src/main.rs"), std::string::npos);
    EXPECT_TRUE((*artifacts->lock())->empty());
    for (const std::string& line : log) EXPECT_FALSE(line.starts_with("{")) << line;
}

}  // namespace
}  // namespace kelvoranth::runner
