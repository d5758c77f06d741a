// What the command table promises for each of its rows, checked row by row:
// its word parses to a command that finds the row again, its counts and
// options are the ones the grammar enforces and `help` shows, its lines
// stand in `help` under its section, and it is gated as `help` says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <expected>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/dispatch.h"
#include "cli/gates.h"
#include "cli/parse.h"
#include "cli/report.h"
#include "support/row_name.h"

namespace kelvoranth::cli {
namespace {

struct RowCase {
    std::string name;
    const CommandRow* row;
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<RowCase> every_row() {
    std::vector<RowCase> cases;
    for (const CommandRow& row : command_rows()) cases.push_back({std::string(row.usage.word), &row});
    return cases;
}

// `cli <word>` and `count` arguments that the row's parser accepts.
std::vector<std::string> line_for(const CommandRow& row, std::size_t count) {
    std::vector<std::string> args{"kelvoranth", "cli", std::string(row.usage.word)};
    const std::vector<std::string> fitting = row.usage.word == "set"
                                                 ? std::vector<std::string>{"verbose_builds", "on"}
                                                 : std::vector<std::string>{"owner/game", "owner/game", "owner/game"};
    for (std::size_t i = 0; i < count; ++i) args.push_back(i < fitting.size() ? fitting[i] : "extra");
    return args;
}

class EachRow : public ::testing::TestWithParam<RowCase> {
protected:
    const CommandRow& row() const { return *GetParam().row; }
    std::string word() const { return std::string(row().usage.word); }
};

TEST_P(EachRow, ItsWordParsesToACommandThatLeadsBackToIt) {
    EXPECT_EQ(find_row(row().usage.word), &row());
    for (std::size_t count = row().usage.args.min; count <= row().usage.args.max; ++count) {
        const ParseOutcome outcome = parse_arguments(line_for(row(), count));
        ASSERT_TRUE(std::holds_alternative<CliCommand>(outcome)) << count << " argument(s)";
        const CommandKind& command = std::get<CliCommand>(outcome).command;
        EXPECT_EQ(command.index(), row().alternative);
        // What the dispatcher runs it with.
        EXPECT_EQ(row_of(command), &row()) << count << " argument(s)";
    }
}

TEST_P(EachRow, ArgumentCountsOutsideItsOwnAreRefusedByItsWord) {
    const ArgCount args = row().usage.args;
    std::vector<std::size_t> wrong{args.max + 1};
    if (args.min > 0) wrong.push_back(args.min - 1);
    for (std::size_t count : wrong) {
        const ParseOutcome outcome = parse_arguments(line_for(row(), count));
        ASSERT_TRUE(std::holds_alternative<CliFailure>(outcome)) << count << " argument(s)";
        const CliFailure& failure = std::get<CliFailure>(outcome);
        EXPECT_EQ(failure.kind, FailureKind::usage);
        EXPECT_EQ(failure.message, check_arg_count(word(), count, args).value_or("accepted"));
        EXPECT_TRUE(failure.message.starts_with(word() + " takes " + std::to_string(args.min))) << failure.message;
    }
}

// An option the row takes parses with it; any other is refused naming the
// row's word. The synopsis shows exactly the options taken.
TEST_P(EachRow, TakesTheOptionsItsSynopsisShowsAndNoOthers) {
    struct Option {
        std::vector<std::string> words;
        bool taken;
        std::string refusal;
    };
    const Takes takes = row().usage.takes;
    const std::vector<Option> options{
        {{"--installed"}, takes.installed, "--installed"},
        {{"--tail", "3"}, takes.tail, "--tail"},
        {{"--scenario", "boot"}, takes.scenario_and_minutes, "--scenario or --minutes"},
        {{"--minutes", "2"}, takes.scenario_and_minutes, "--scenario or --minutes"},
        {{"--last", "2"}, takes.last, "--last"},
    };
    for (const Option& option : options) {
        std::vector<std::string> args = line_for(row(), row().usage.args.min);
        args.insert(args.end(), option.words.begin(), option.words.end());
        const ParseOutcome outcome = parse_arguments(args);
        const bool shown = row().usage.synopsis.find("[" + option.words[0]) != std::string_view::npos;
        EXPECT_EQ(shown, option.taken) << option.words[0];
        if (option.taken) {
            EXPECT_TRUE(std::holds_alternative<CliCommand>(outcome)) << option.words[0];
        } else {
            ASSERT_TRUE(std::holds_alternative<CliFailure>(outcome)) << option.words[0];
            EXPECT_EQ(std::get<CliFailure>(outcome).message, word() + " does not take " + option.refusal);
        }
    }
}

// "<x>" is an argument that must be there, "[<x>]" one that may be.
TEST_P(EachRow, ItsSynopsisShowsItsArgumentCounts) {
    const std::string_view synopsis = row().usage.synopsis;
    ASSERT_TRUE(synopsis.starts_with(word())) << synopsis;
    std::size_t required = 0;
    std::size_t optional = 0;
    for (std::size_t at = synopsis.find('<'); at != std::string_view::npos; at = synopsis.find('<', at + 1)) {
        if (synopsis[at - 1] == '[')
            ++optional;
        else
            ++required;
    }
    EXPECT_EQ(required, row().usage.args.min) << synopsis;
    EXPECT_EQ(required + optional, row().usage.args.max) << synopsis;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

TEST_P(EachRow, ItsLinesStandInHelpUnderItsSection) {
    const std::vector<std::string_view> help = lines_of(usage_text());
    const auto changing =
        std::find_if(help.begin(), help.end(), [](std::string_view text) { return text.starts_with("Changing ("); });
    ASSERT_NE(changing, help.end());
    const std::string synopsis = "  " + std::string(row().usage.synopsis);
    auto line = std::find_if(help.begin(), help.end(), [&](std::string_view text) {
        return text == synopsis || text.starts_with(synopsis + " ");
    });
    ASSERT_NE(line, help.end()) << synopsis;
    EXPECT_EQ(line > changing, row().section == Section::changing);
    // Its description follows in the description column: on the synopsis's
    // line when there is room, then one line each.
    if (*line == synopsis) ++line;
    for (const std::string_view about : lines_of(row().usage.about)) {
        ASSERT_NE(line, help.end()) << about;
        EXPECT_EQ(line->find(about), 32U) << *line;
        EXPECT_TRUE(line->ends_with(about)) << *line;
        ++line;
    }
}

// The gates read the row: with every switch off, a command of the changing
// section is refused for Developer mode after the window check, one that
// needs the harness (and says so in help) for the harness, any other runs.
TEST_P(EachRow, IsGatedAsItsSectionAndHelpSay) {
    const ParseOutcome outcome = parse_arguments(line_for(row(), row().usage.args.min));
    ASSERT_TRUE(std::holds_alternative<CliCommand>(outcome));
    int checks = 0;
    const WindowCheck window_check = [&]() -> std::expected<bool, std::string> {
        ++checks;
        return false;
    };
    const std::optional<CliFailure> failure = gate_failure(std::get<CliCommand>(outcome), json::Value(), window_check);
    const bool says_harness = row().usage.about.find("(harness on)") != std::string_view::npos ||
                              row().usage.about.find("the harness must be on") != std::string_view::npos;
    EXPECT_EQ(says_harness, row().needs_harness);
    if (row().needs_harness) {
        EXPECT_EQ(failure, (CliFailure{FailureKind::refused, std::string(harness_off_text)}));
    } else if (row().section == Section::changing) {
        EXPECT_EQ(failure, (CliFailure{FailureKind::refused, std::string(developer_mode_off_text)}));
        EXPECT_EQ(checks, 1);
    } else {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(checks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CommandTable, EachRow, ::testing::ValuesIn(every_row()), kv_test::RowName{});

// A command that no row makes cannot run as some other: the dispatcher
// refuses it before any state is built.
TEST(CommandTable, ACommandNoRowMakesIsRefusedByTheDispatcher) {
    CliCommand command{Job{"owner/game", static_cast<JobKind>(99)}, false};
    EXPECT_EQ(row_of(command.command), nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(dispatch(command, false, {}, Streams{out, err}), 3U);
    std::rewind(err);
    std::string text(256, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), err));
    EXPECT_EQ(text, "error: the command line has no runner for this command\n");
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace kelvoranth::cli
