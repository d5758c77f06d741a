// cli/commands.h: the command line's one table of commands. A row gives a
// command's word, how many arguments follow it, the options it takes, its
// place and lines in `help`, the gates it passes, the parser that makes its
// command and what runs it. The grammar, the gates, the dispatcher and the
// usage text all read the table, so a command cannot be parsed without a
// runner, run without a word, gated otherwise than `help` says, or left out
// of `help`. Fixed at compile time; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/command.h"

namespace kelvoranth::cli {

struct HeadlessRun;

// What the grammar found besides the command word. `args` are the words
// after it, already within the row's counts.
struct CommandInput {
    std::span<const std::string> args;
    bool installed = false;
    std::optional<std::uint64_t> tail;
    std::optional<std::uint64_t> last;
    std::optional<std::uint32_t> minutes;
    std::optional<std::string> scenario;
};

// How many arguments may follow the word: every count from `min` to `max`.
struct ArgCount {
    std::size_t min = 0;
    std::size_t max = 0;
};

// The options besides --json that a command takes; any other is refused.
struct Takes {
    bool installed = false;
    bool tail = false;
    bool scenario_and_minutes = false;
    bool last = false;
};

// The section of `help` a command is listed under.
enum class Section { read_only, changing };

// What of the launcher a runner looks at: the whole of it, or only the
// project rows and what the status line says. A runner of the rows needs no
// look for the build tools and none of the Developer pane's live parts (its
// tool rows search PATH for every program they name, and its kit folder is
// written to disk), so the dispatcher starts neither for it.
enum class Reads { everything, rows };

// How a command reads on the command line and in `help`.
struct Usage {
    std::string_view word;
    ArgCount args;
    Takes takes;
    std::string_view synopsis;  // the word with its arguments and options, as `help` shows it
    std::string_view about;     // what it does; each line break starts a line under the first
};

using Parser = std::expected<CommandKind, CliFailure> (*)(const CommandInput&);
// Answered from fixed texts and the settings file: no launcher state is built.
using Answer = std::uint32_t (*)(bool json, std::FILE* out);
// Run against the launcher state the dispatcher builds.
using Runner = std::uint32_t (*)(HeadlessRun& run, const CommandKind& command);

struct CommandRow {
    Usage usage;
    // The changing section's commands pass the changing gates and claim the
    // data folder, as `help` says of them.
    Section section = Section::read_only;
    bool needs_harness = false;  // refused while the test harness is off
    Parser parse = nullptr;
    std::variant<Answer, Runner> run;
    // Whether a parsed command is this row's: how the dispatcher finds the
    // row again.
    bool (*makes)(const CommandKind&) = nullptr;
    std::size_t alternative = 0;  // the CommandKind alternative `parse` makes
    Reads reads = Reads::everything;
};

// Every row, in the order `help` lists them.
[[nodiscard]] std::span<const CommandRow> command_rows();

// The row of a typed command word (exact, case-sensitive); none for a word
// the table lacks.
[[nodiscard]] const CommandRow* find_row(std::string_view word);

// The row whose parser made `command`; none only for a command no row makes.
[[nodiscard]] const CommandRow* row_of(const CommandKind& command);

}  // namespace kelvoranth::cli
