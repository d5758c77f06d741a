/*
 * Holds the command table and the small functions its rows point at. find_row leads from a typed
 * word to a row, whose `parse` turns the arguments and options into a CommandKind. row_of finds
 * the row again from that command, and the row's `run` holds either an Answer or a Runner.
 * Templates wrap each typed parser and runner into the one signature a row can store. Compile-time
 * checks then reject repeated words, kinds without a row and impossible argument counts.
 */
#include "cli/commands.h"

#include <fmt/core.h>

#include <array>
#include <type_traits>

#include "cli/answers.h"
#include "cli/changing.h"
#include "cli/read_only.h"
#include "privacy/visible_text.h"

namespace kelvoranth::cli {
namespace {

// A row is made from a parser that gives one kind of command and a runner
// that takes that same kind, so a row whose parts disagree does not compile.
template <class T>
using ParseAs = std::expected<T, CliFailure> (*)(const CommandInput&);
template <class T>
using RunAs = std::uint32_t (*)(HeadlessRun&, const T&);

// The pointer only carries the variant's type so that Kinds can be deduced; it is never read, so
// null will do. Help gives 0, Version 1 and Job 9. A type outside the variant gives the size, 14,
// which is no valid index.
template <class T, class... Kinds>
consteval std::size_t index_in(const std::variant<Kinds...>*) {
    constexpr std::array<bool, sizeof...(Kinds)> same{std::is_same_v<T, Kinds>...};
    for (std::size_t i = 0; i < same.size(); ++i)
        if (same[i]) return i;
    return same.size();
}

template <class T>
constexpr std::size_t alternative_of = index_in<T>(static_cast<const CommandKind*>(nullptr));

// The parser is a template argument, so each instance is a plain function whose address fits the
// row's Parser field. A failure passes through unchanged.
template <class T, ParseAs<T> parse>
std::expected<CommandKind, CliFailure> parse_as(const CommandInput& input) {
    auto command = parse(input);
    if (!command) return std::unexpected(std::move(command.error()));
    return CommandKind(std::move(*command));
}

// std::get throws when the command holds another type, so the row must be the one that made this
// command or the one row_of gives for it.
template <class T, RunAs<T> run>
std::uint32_t run_as(HeadlessRun& headless, const CommandKind& command) {
    return run(headless, std::get<T>(command));
}

template <class T>
bool holds(const CommandKind& command) {
    return std::holds_alternative<T>(command);
}

// The type alone would match all five job rows, so the kind is compared too. get_if gives null for
// any other command, and the test for null comes first.
template <JobKind kind>
bool holds_job(const CommandKind& command) {
    const Job* job = std::get_if<Job>(&command);
    return job != nullptr && job->kind == kind;
}

// The parsers: each reads what its row's counts and options let through.

template <class T>
std::expected<T, CliFailure> bare(const CommandInput&) {
    // The input is ignored: the rows that use this parser allow no arguments and no options.
    return T{};
}

std::expected<Projects, CliFailure> parse_projects(const CommandInput& input) { return Projects{input.installed}; }
// args[0] is read without a check, here and in the other parsers whose rows need at least one
// word. Lowering such a row's minimum to 0 would read past the end of the span.
std::expected<Project, CliFailure> parse_project(const CommandInput& input) { return Project{input.args[0]}; }
std::expected<Logs, CliFailure> parse_logs(const CommandInput& input) { return Logs{input.args[0], input.tail}; }

std::expected<Deps, CliFailure> parse_deps(const CommandInput& input) {
    // The repo is copied, so the command does not depend on the words the span points at.
    return Deps{input.args.empty() ? std::nullopt : std::optional(input.args[0])};
}

template <JobKind kind>
std::expected<Job, CliFailure> parse_job(const CommandInput& input) {
    // CommandInput does not carry the command word, so the kind comes from the row's template
    // argument.
    return Job{input.args[0], kind};
}

// The option is judged before the value: `set developer_mode maybe` is refused for its option, and
// the value is not looked at. Matching is exact, so `True` is a usage failure.
std::expected<Set, CliFailure> parse_set(const CommandInput& input) {
    const std::string& option_word = input.args[0];
    const std::string& value_word = input.args[1];
    // Every path that reaches the value check has assigned this. An unknown word goes through
    // shown_head before it is quoted, while the refusal quotes the word directly, since there it
    // can only be one of two fixed names.
    SetOption option{};
    if (option_word == "keep_log_history")
        option = SetOption::keep_log_history;
    else if (option_word == "verbose_builds")
        option = SetOption::verbose_builds;
    else if (option_word == "diagnostics_builds")
        option = SetOption::diagnostics_builds;
    else if (option_word == "developer_mode" || option_word == "agent_access")
        return std::unexpected(CliFailure{
            FailureKind::refused, fmt::format("{} can only be changed in the window, after its warning.", option_word)});
    else
        return std::unexpected(CliFailure{
            FailureKind::usage, fmt::format("unknown option {}: keep_log_history, verbose_builds or diagnostics_builds",
                                            privacy::shown_head(option_word))});
    if (value_word == "true" || value_word == "on") return Set{option, true};
    if (value_word == "false" || value_word == "off") return Set{option, false};
    return std::unexpected(
        CliFailure{FailureKind::usage, fmt::format("{} is not true or false", privacy::shown_head(value_word))});
}

std::expected<Harness, CliFailure> parse_harness(const CommandInput& input) {
    return Harness{input.args[0], input.scenario, input.minutes};
}
std::expected<HarnessList, CliFailure> parse_harness_list(const CommandInput& input) {
    return HarnessList{input.args[0]};
}
std::expected<HarnessResults, CliFailure> parse_harness_results(const CommandInput& input) {
    return HarnessResults{input.args[0], input.last};
}

// The row builders.

template <class T, ParseAs<T> parse, Answer answer>
constexpr CommandRow answered(Section section, Usage usage) {
    // The `false` is needs_harness, and `reads` keeps its default.
    return {usage, section, false, parse_as<T, parse>, answer, holds<T>, alternative_of<T>};
}

template <class T, ParseAs<T> parse, RunAs<T> run>
constexpr CommandRow runs(Section section, Usage usage, bool harness = false, Reads reads = Reads::everything) {
    // The values follow the order of CommandRow's fields, here and in the other builders, so a
    // field added in the middle of that struct must be added at the same place in each.
    return {usage, section, harness, parse_as<T, parse>, Runner(run_as<T, run>), holds<T>, alternative_of<T>, reads};
}

// A read-only command that shows only project rows or the status line.
template <class T, ParseAs<T> parse, RunAs<T> run>
constexpr CommandRow runs_on_rows(Usage usage) {
    return runs<T, parse, run>(Section::read_only, usage, false, Reads::rows);
}

// The job commands share one command kind and runner; the job kind tells
// their rows apart.
template <JobKind kind>
constexpr CommandRow job(Usage usage) {
    return {usage,           Section::changing,  false, parse_as<Job, parse_job<kind>>, Runner(run_as<Job, run_job>),
            holds_job<kind>, alternative_of<Job>};
}

constexpr ArgCount none{0, 0};
constexpr ArgCount one{1, 1};
constexpr Section read_only = Section::read_only;
constexpr Section changing = Section::changing;
constexpr bool with_harness_gate = true;

// In the order `help` lists them. Usage: word, argument counts, options,
// synopsis, description; then whether the test harness must be on.
constexpr auto rows = std::to_array<CommandRow>({
    answered<Help, bare<Help>, answer_help>(read_only, {"help", none, {}, "help", "this list"}),
    answered<Version, bare<Version>, answer_version>(read_only,
                                                     {"version", none, {}, "version", "the launcher's version"}),
    runs_on_rows<Status, bare<Status>, run_status>(
        {"status", none, {}, "status", "version, Developer mode, agent access, workspace kind, job, projects"}),
    runs_on_rows<Projects, parse_projects, run_projects>(
        {"projects", none, {.installed = true}, "projects [--installed]", "repo, name, installed, version, kind"}),
    runs_on_rows<Project, parse_project, run_project>(
        {"project", one, {}, "project <repo>", "one project as the window sees it"}),
    runs<Logs, parse_logs, run_logs>(
        read_only, {"logs", one, {.tail = true}, "logs <repo> [--tail N]", "the last job's log (logs/<slug>.log)"}),
    runs<Deps, parse_deps, run_deps>(
        read_only, {"deps", {0, 1}, {}, "deps [<repo>]", "what builds need on this PC, and a build's libraries"}),
    runs<Snapshot, bare<Snapshot>, run_snapshot>(
        read_only, {"snapshot", none, {}, "snapshot", "the launcher's whole state, as JSON"}),
    answered<Settings, bare<Settings>, answer_settings>(read_only,
                                                        {"settings", none, {}, "settings", "the Developer settings"}),
    runs<HarnessList, parse_harness_list, run_harness_list>(
        read_only,
        {"harness-list", one, {}, "harness-list <repo>", "the test harness scenarios a project can run (harness on)"},
        with_harness_gate),
    runs<HarnessResults, parse_harness_results, run_harness_results>(read_only,
                                                                     {"harness-results",
                                                                      one,
                                                                      {.last = true},
                                                                      "harness-results <repo> [--last N]",
                                                                      "the newest test harness verdicts (harness on)"},
                                                                     with_harness_gate),

    job<JobKind::install>({"install", one, {}, "install <repo>", "install a project"}),
    job<JobKind::update>({"update", one, {}, "update <repo>", "update an installed project"}),
    job<JobKind::play>({"play", one, {}, "play <repo>", "play, continuing the build's saves"}),
    job<JobKind::fix>({"fix", one, {}, "fix <repo>", "Fix and verify"}),
    job<JobKind::dev_run>({"dev-run", one, {}, "dev-run <repo>", "one developer run, output kept in logs/devrun/"}),
    runs<Set, parse_set, run_set>(
        changing,
        {"set", {2, 2}, {}, "set <option> <true|false>", "keep_log_history, verbose_builds or diagnostics_builds"}),
    runs<Harness, parse_harness, run_harness>(changing,
                                              {"harness",
                                               one,
                                               {.scenario_and_minutes = true},
                                               "harness <repo> [--scenario X] [--minutes N]",
                                               "one test harness run (boot by default), its verdict in\n"
                                               "logs/harness/; the harness must be on. Exit 0 pass, 4 fail, 3 error"},
                                              with_harness_gate),
});

// `j` starts after `i`, so no row meets itself. find_row stops at the first match, so a second row
// with the same word would never be found.
consteval bool words_are_unique() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].usage.word == rows[j].usage.word) return false;
    return true;
}

// Looks for each variant index from 0 to 13 among the rows. The five job rows share index 9 and
// any one of them satisfies it, so a new JobKind needs its row added by hand.
consteval bool every_kind_has_a_row() {
    for (std::size_t kind = 0; kind < std::variant_size_v<CommandKind>; ++kind) {
        bool found = false;
        for (const CommandRow& row : rows) found = found || row.alternative == kind;
        if (!found) return false;
    }
    return true;
}

// A range such as {2, 1} admits no count at all, so its command could never be typed correctly.
consteval bool counts_are_ranges() {
    for (const CommandRow& row : rows)
        if (row.usage.args.min > row.usage.args.max) return false;
    return true;
}

static_assert(words_are_unique(), "two rows share a command word");
static_assert(every_kind_has_a_row(), "a command kind has no row to parse and run it");
static_assert(counts_are_ranges(), "a row's fewest arguments exceed its most");

}  // namespace

std::span<const CommandRow> command_rows() { return rows; }

const CommandRow* find_row(std::string_view word) {
    for (const CommandRow& row : rows)
        if (row.usage.word == word) return &row;
    return nullptr;
}

// Asks `makes` instead of comparing `alternative`, which is the same for all job rows. A Job of
// kind `play` passes over the install and update rows and stops at its own.
const CommandRow* row_of(const CommandKind& command) {
    for (const CommandRow& row : rows)
        if (row.makes(command)) return &row;
    return nullptr;
}

}  // namespace kelvoranth::cli
