/*
 * Checks the command line's parser and the texts around it: which typed lines become a command,
 * which are refused and with what message and exit code, and which open the window. Rows are
 * written as one typed line, split into arguments by a shared helper, and handed to the parser,
 * whose answer is a variant of command, failure or window start. The failure tests go on to the
 * exit code and to the bytes written on a stream. Messages and the help are compared as whole
 * texts, so a change of wording there has to be made here as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/parse.h"
#include "cli/report.h"
#include "support/row_name.h"

namespace kelvoranth::cli {
namespace {

// Splits a typed line at whitespace and puts the program's name in front, as argv has it, so an
// empty line still gives one argument. There is no quoting: an argument with a space in it cannot
// be written this way.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out{"kelvoranth"};
    std::istringstream in{std::string(line)};
    // Reading by >> never yields an empty word, so a row writes '' where it means an empty
    // argument. The row with --scenario '' needs it to tell an empty name from no name at all.
    for (std::string w; in >> w;) out.push_back(w == "''" ? std::string() : w);
    return out;
}

// One accepted line and what it must parse to. The second member of the expected command is the
// JSON flag: "cli --json status" expects {Status{}, true}.
struct CommandCase {
    std::string_view line;
    CliCommand expected;
};

class ParsesCommand : public ::testing::TestWithParam<CommandCase> {};

// Compares the whole command, arguments and JSON flag together, so a row also fails on a value the
// parser filled in without being asked.
TEST_P(ParsesCommand, GivesTheCommand) {
    const auto args = words(GetParam().line);
    const ParseOutcome outcome = parse_arguments(args);
    // Has to stop the test here: std::get on a variant that holds something else throws, and the
    // typed line would be missing from the report.
    ASSERT_TRUE(std::holds_alternative<CliCommand>(outcome)) << GetParam().line;
    EXPECT_EQ(std::get<CliCommand>(outcome), GetParam().expected) << GetParam().line;
}

// Holds the edges of the grammar. --tail accepts 0, a plus sign and numbers up to
// 18446744073709551615, the largest in 64 bits; --minutes goes up to 4294967295, the largest in
// 32. Given twice, the last --tail counts, so 3 then 7 gives 7. A word with a single dash is taken
// as a repo. Among the older flags, --runtime-deps gives JSON unasked, while --fix with a repo
// leaves the flag false even with --json behind it.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParsesCommand,
    ::testing::Values(
        CommandCase{"cli", {Help{}, false}}, CommandCase{"cli --json", {Help{}, true}},
        CommandCase{"cli -h", {Help{}, false}}, CommandCase{"cli --json status", {Status{}, true}},
        CommandCase{"cli projects --installed", {Projects{true}, false}},
        CommandCase{"cli --installed projects", {Projects{true}, false}},
        CommandCase{"cli project a/b", {Project{"a/b"}, false}},
        CommandCase{"cli logs a/b --tail 0", {Logs{"a/b", 0}, false}},
        CommandCase{"cli logs a/b --tail +5", {Logs{"a/b", 5}, false}},
        CommandCase{"cli logs a/b --tail 18446744073709551615", {Logs{"a/b", 18446744073709551615ULL}, false}},
        CommandCase{"cli logs a/b --tail 3 --tail 7", {Logs{"a/b", 7}, false}},
        CommandCase{"cli deps", {Deps{}, false}}, CommandCase{"cli deps a/b", {Deps{"a/b"}, false}},
        CommandCase{"cli install -x", {Job{"-x", JobKind::install}, false}},
        CommandCase{"cli dev-run a/b", {Job{"a/b", JobKind::dev_run}, false}},
        CommandCase{"cli set verbose_builds on", {Set{SetOption::verbose_builds, true}, false}},
        CommandCase{"cli set diagnostics_builds off", {Set{SetOption::diagnostics_builds, false}, false}},
        CommandCase{"cli harness a/b --scenario '' --minutes 4294967295", {Harness{"a/b", "", 4294967295U}, false}},
        CommandCase{"cli harness a/b", {Harness{"a/b", std::nullopt, std::nullopt}, false}},
        CommandCase{"cli harness-results a/b --last 1", {HarnessResults{"a/b", 1}, false}},
        // The older flags: the first flag of the fixed order wins, whatever the position.
        CommandCase{"--dev-run a --fix b", {Job{"b", JobKind::fix}, false}},
        CommandCase{"--fix -x", {Job{"-x", JobKind::fix}, false}},
        CommandCase{"--fix a --json", {Job{"a", JobKind::fix}, false}}, CommandCase{"--runtime-deps", {Deps{}, true}},
        CommandCase{"--runtime-deps --json", {Deps{}, true}},
        CommandCase{"--dump-snapshot --runtime-deps x", {Deps{"x"}, true}},
        CommandCase{"--dump-snapshot", {Snapshot{}, false}}),
    kv_test::RowName{});

// One refused line with its kind and its exact message. The message is what the parser returns,
// before the report adds "usage: " or "refused: " in front.
struct FailureCase {
    std::string_view line;
    FailureKind kind;
    std::string_view message;
};

class RefusesLine : public ::testing::TestWithParam<FailureCase> {};

// Checks the exit code from the failure's own kind, so a wrong kind shows up in both expectations.
TEST_P(RefusesLine, GivesKindMessageAndCode) {
    const auto args = words(GetParam().line);
    const ParseOutcome outcome = parse_arguments(args);
    ASSERT_TRUE(std::holds_alternative<CliFailure>(outcome)) << GetParam().line;
    const auto& failure = std::get<CliFailure>(outcome);
    EXPECT_EQ(failure.kind, GetParam().kind) << GetParam().line;
    EXPECT_EQ(failure.message, GetParam().message) << GetParam().line;
    // A script tells the two apart by this number: 1 for a request that was understood but is not
    // allowed here, 2 for a line that is wrong in itself.
    EXPECT_EQ(exit_code(failure.kind), GetParam().kind == FailureKind::refused ? 1 : 2);
}

// Many rows sit one step past an accepted one: --tail 18446744073709551616 and --last 4294967296
// are one too large, and --last 0 is refused though --tail 0 is fine. An option that lacks its
// value does not swallow the next option, so --scenario --json asks for a name. --help stands for
// the help command, which leaves "status" as an argument too many. For agent_access the refusal
// comes before the value is looked at: "yes" is no valid value, yet the kind is refused, not
// usage.
INSTANTIATE_TEST_SUITE_P(
    Grammar, RefusesLine,
    ::testing::Values(
        FailureCase{"cli status --help", FailureKind::usage, "help takes 0 argument(s). Run: Kelvoranth cli help"},
        FailureCase{"cli harness-results a --last 0", FailureKind::usage, "--last needs a number"},
        FailureCase{"cli harness-results a --last 4294967296", FailureKind::usage, "--last needs a number"},
        FailureCase{"cli harness a --minutes", FailureKind::usage, "--minutes needs a number"},
        FailureCase{"cli logs a --tail -5", FailureKind::usage, "--tail needs a number"},
        FailureCase{"cli logs a --tail +", FailureKind::usage, "--tail needs a number"},
        FailureCase{"cli logs a --tail 18446744073709551616", FailureKind::usage, "--tail needs a number"},
        FailureCase{"cli logs a --tail 1x", FailureKind::usage, "--tail needs a number"},
        FailureCase{"cli harness a --scenario", FailureKind::usage, "--scenario needs a name"},
        FailureCase{"cli harness a --scenario --json", FailureKind::usage, "--scenario needs a name"},
        FailureCase{"cli --verbose status", FailureKind::usage, "unknown option --verbose"},
        FailureCase{"cli status --", FailureKind::usage, "unknown option --"},
        FailureCase{"cli -v", FailureKind::usage, "unknown command \"-v\". Run: Kelvoranth cli help"},
        FailureCase{"cli Status", FailureKind::usage, "unknown command \"Status\". Run: Kelvoranth cli help"},
        // A setting's name is no command: only `set` reads one.
        FailureCase{"cli keep_log_history true", FailureKind::usage,
                    "unknown command \"keep_log_history\". Run: Kelvoranth cli help"},
        FailureCase{"cli projects --tail 3", FailureKind::usage, "projects does not take --tail"},
        FailureCase{"cli project x --installed", FailureKind::usage, "project does not take --installed"},
        FailureCase{"cli harness x --last 2", FailureKind::usage, "harness does not take --last"},
        FailureCase{"cli help --minutes 5", FailureKind::usage, "help does not take --scenario or --minutes"},
        // Option checks come before the word is looked up.
        FailureCase{"cli bogus --installed", FailureKind::usage, "bogus does not take --installed"},
        FailureCase{"cli deps a b", FailureKind::usage, "deps takes 0 or 1 argument(s). Run: Kelvoranth cli help"},
        FailureCase{"cli set keep_log_history", FailureKind::usage, "set takes 2 argument(s). Run: Kelvoranth cli help"},
        FailureCase{"cli logs", FailureKind::usage, "logs takes 1 argument(s). Run: Kelvoranth cli help"},
        FailureCase{"cli set agent_access yes", FailureKind::refused,
                    "agent_access can only be changed in the window, after its warning."},
        FailureCase{"cli set developer_mode true", FailureKind::refused,
                    "developer_mode can only be changed in the window, after its warning."},
        FailureCase{"cli set verbose_builds yes", FailureKind::usage, "yes is not true or false"},
        FailureCase{"cli set verbose_builds True", FailureKind::usage, "True is not true or false"},
        FailureCase{"cli set colour true", FailureKind::usage,
                    "unknown option colour: keep_log_history, verbose_builds or diagnostics_builds"},
        FailureCase{"--fix", FailureKind::usage, "--fix needs a repo"},
        FailureCase{"--dev-run --json", FailureKind::usage, "--dev-run needs a repo"},
        // What is refused is quoted as plain text.
        FailureCase{"cli set verbose_builds \x1b]0;owned\x07yes\xff", FailureKind::usage,
                    "yes\xef\xbf\xbd is not true or false"},
        FailureCase{"cli \xe2\x80\xae"
                    "exe.txt",
                    FailureKind::usage,
                    "unknown command \"\xef\xbf\xbd"
                    "exe.txt\". Run: Kelvoranth cli help"},
        FailureCase{"cli status --\x1b[2Jx", FailureKind::usage, "unknown option --x"}),
    kv_test::RowName{});

// A refusal quotes at most a short head of a long value, word or option.
TEST(RefusesLine, QuotesALongTextByItsHead) {
    const std::string huge(100000, 'x');
    // The cut falls after 80 characters, and the three bytes added are one ellipsis in UTF-8. For
    // an unknown option the two dashes count towards the 80, which leaves 78 of the x's.
    const std::string head = std::string(80, 'x') + "\xe2\x80\xa6";
    // Each entry pairs a full argument list with its message, covering a value, a setting's name,
    // a command, a command with an option it does not take, and an option.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"kelvoranth", "cli", "set", "verbose_builds", huge}, head + " is not true or false"},
             {{"kelvoranth", "cli", "set", huge, "true"},
              "unknown option " + head + ": keep_log_history, verbose_builds or diagnostics_builds"},
             {{"kelvoranth", "cli", huge}, "unknown command \"" + head + "\". Run: Kelvoranth cli help"},
             {{"kelvoranth", "cli", huge, "--tail", "1"}, head + " does not take --tail"},
             {{"kelvoranth", "cli", "--" + huge}, "unknown option --" + std::string(78, 'x') + "\xe2\x80\xa6"}}) {
        const ParseOutcome outcome = parse_arguments(args);
        ASSERT_TRUE(std::holds_alternative<CliFailure>(outcome));
        EXPECT_EQ(std::get<CliFailure>(outcome).message, message);
    }
}

TEST(FaceChoice, WindowStartsWithoutCliOrOlderFlag) {
    // "cli" counts only as the first argument and in lower case, so "status cli" and "CLI status"
    // open the window. Unknown flags such as --updated do so too instead of being refused, whereas
    // after "cli" they would be a usage error.
    for (std::string_view line : {"", "--updated", "-psn_0_1", "status cli", "CLI status"})
        EXPECT_TRUE(std::holds_alternative<WindowStart>(parse_arguments(words(line)))) << line;
}

// The report goes to a real stream so the bytes written are what is checked.
std::string reported(std::string_view line, int& code) {
    const auto args = words(line);
    const ParseOutcome outcome = parse_arguments(args);
    std::FILE* stream = std::tmpfile();
    // The line must be one the parser refuses, since std::get throws on a command or a window
    // start. The arguments go along because the report looks for --json in them itself.
    code = report_parse_failure(std::get<CliFailure>(outcome), args, stream);
    // Needed between writing and reading on the same stream: it brings the written bytes out and
    // goes back to the start.
    std::rewind(stream);
    std::string text(4096, '\0');
    // fread fills the buffer first and returns how many bytes it got, then the string shrinks to
    // that. A report over 4096 bytes would be cut off.
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    std::fclose(stream);
    return text;
}

// The code is checked in a statement after the call that sets it, because the order in which a
// macro's arguments are evaluated is not something to rely on.
TEST(FailureReport, PlainAndJsonForms) {
    int code = 0;
    EXPECT_EQ(reported("cli bogus", code), "usage: unknown command \"bogus\". Run: Kelvoranth cli help\n");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(
        reported("cli bogus --json", code),
        "{\"error\":\"unknown command \\\"bogus\\\". Run: Kelvoranth cli help\",\"kind\":\"usage\",\"ok\":false}\n");
    // The parse stops at --tail, but --json anywhere shapes the report.
    EXPECT_EQ(reported("cli --tail x --json", code),
              "{\"error\":\"--tail needs a number\",\"kind\":\"usage\",\"ok\":false}\n");
    // --json is not taken as the repo here, though "--fix -x" does take -x. It still turns the
    // report into JSON.
    EXPECT_EQ(reported("--fix --json", code), "{\"error\":\"--fix needs a repo\",\"kind\":\"usage\",\"ok\":false}\n");
    EXPECT_EQ(reported("cli set agent_access yes", code),
              "refused: agent_access can only be changed in the window, after its warning.\n");
    EXPECT_EQ(code, 1);
}

// The whole text, byte for byte, as players and scripts have read it.
TEST(UsageText, IsTheKnownHelp) {
    EXPECT_EQ(usage_text(),
              "Usage: Kelvoranth cli <command> [arguments] [--json]\n"
              "\n"
              "Read-only, always allowed:\n"
              "  help                          this list\n"
              "  version                       the launcher's version\n"
              "  status                        version, Developer mode, agent access, workspace kind, job, projects\n"
              "  projects [--installed]        repo, name, installed, version, kind\n"
              "  project <repo>                one project as the window sees it\n"
              "  logs <repo> [--tail N]        the last job's log (logs/<slug>.log)\n"
              "  deps [<repo>]                 what builds need on this PC, and a build's libraries\n"
              "  snapshot                      the launcher's whole state, as JSON\n"
              "  settings                      the Developer settings\n"
              "  harness-list <repo>           the test harness scenarios a project can run (harness on)\n"
              "  harness-results <repo> [--last N]\n"
              "                                the newest test harness verdicts (harness on)\n"
              "\n"
              "Changing (Developer mode and AI agent access on, no Kelvoranth window running):\n"
              "  install <repo>                install a project\n"
              "  update <repo>                 update an installed project\n"
              "  play <repo>                   play, continuing the build's saves\n"
              "  fix <repo>                    Fix and verify\n"
              "  dev-run <repo>                one developer run, output kept in logs/devrun/\n"
              "  set <option> <true|false>     keep_log_history, verbose_builds or diagnostics_builds\n"
              "  harness <repo> [--scenario X] [--minutes N]\n"
              "                                one test harness run (boot by default), its verdict in\n"
              "                                logs/harness/; the harness must be on. Exit 0 pass, 4 fail, 3 error\n"
              "\n"
              "Jobs print their log as it comes and end with a STAGE line.\n"
              "--json prints one JSON object at the end instead.\n"
              "Exit codes: 0 ok, 1 refused, 2 usage error, 3 failure. Errors go to stderr.");
}

// Looks at the layout by rule, so a new command's line is checked for its column as well.
TEST(UsageText, DescriptionColumnAndNoFinalLineBreak) {
    const std::string_view text = usage_text();
    EXPECT_FALSE(text.ends_with('\n'));
    EXPECT_TRUE(text.starts_with("Usage: Kelvoranth cli <command> [arguments] [--json]\n\n"));
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        // Picks the lines that hold a command and its description. A third character that is a
        // space marks a continued description, and a double space after the indent marks the gap
        // between the two parts. The length test comes first and keeps both index reads inside the
        // line.
        if (line.starts_with("  ") && line.size() > 32 && line[2] != ' ' && line.find("  ", 2) != std::string::npos &&
            !line.ends_with("]")) {
            EXPECT_NE(line[32], ' ') << line;  // the description starts at the 33rd character
        }
    }
}

}  // namespace
}  // namespace kelvoranth::cli
