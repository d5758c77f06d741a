/*
 * Turns the program's arguments into a headless command, a usage failure or the start of the
 * window. The words after "cli" are read in one pass that parts the options from the plain words;
 * the first plain word then picks a table row, which says what options and how many arguments are
 * allowed and builds the command. Other command lines are searched for the older flags, and the
 * window starts when none is there. Nothing is kept between calls.
 */
#include "cli/parse.h"

#include <fmt/core.h>

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "privacy/visible_text.h"

namespace kelvoranth::cli {
namespace {

CliFailure usage(std::string message) { return CliFailure{FailureKind::usage, std::move(message)}; }

// Optional '+', then decimal digits only, within [low, high].
std::optional<std::uint64_t> read_count(std::string_view word, std::uint64_t low, std::uint64_t high) {
    // std::from_chars takes no plus sign, so it is removed first, and just one: "+5" reads as 5,
    // while "+" and "++5" are refused.
    if (word.starts_with('+')) word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    for (char c : word)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // A number too large for 64 bits, such as 18446744073709551616, comes back as an error here
    // instead of wrapping round.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The older flags, looked for in this order of flags whatever their position.
std::optional<ParseOutcome> parse_older_flags(std::span<const std::string> args) {
    // Starts at 1, since the first argument is the program path.
    const auto find = [&](std::string_view flag) -> std::optional<std::size_t> {
        for (std::size_t i = 1; i < args.size(); ++i)
            if (args[i] == flag) return i;
        return std::nullopt;
    };
    const auto repo_after = [&](std::size_t at) -> std::optional<std::string> {
        // A word that starts with "--" is taken for the next flag, not for a repo.
        if (at + 1 >= args.size() || args[at + 1].starts_with("--")) return std::nullopt;
        return args[at + 1];
    };
    // The list's order decides when both flags are given: "--dev-run a/b --fix c/d" becomes a fix
    // of c/d.
    for (const auto& [flag, kind] : {std::pair{std::string_view("--fix"), JobKind::fix},
                                     std::pair{std::string_view("--dev-run"), JobKind::dev_run}}) {
        if (auto at = find(flag)) {
            auto repo = repo_after(*at);
            if (!repo) return ParseOutcome(usage(fmt::format("{} needs a repo", flag)));
            return ParseOutcome(CliCommand{Job{std::move(*repo), kind}, false});
        }
    }
    // The repo may be missing here, unlike with the two flags above, and the answer is asked for
    // as JSON.
    if (auto at = find("--runtime-deps")) return ParseOutcome(CliCommand{Deps{repo_after(*at)}, true});
    if (find("--dump-snapshot")) return ParseOutcome(CliCommand{Snapshot{}, false});
    return std::nullopt;
}

// Works in two steps: the loop collects options and plain words, then the table row judges them. A
// malformed option value is thus reported before an unknown command is: "nosuch --tail x" fails
// with "--tail needs a number".
ParseOutcome parse_cli_words(std::span<const std::string> words) {
    bool json = false;
    CommandInput input;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool has_next = i + 1 < words.size();
        if (word == "-h" || word == "--help") {
            // Put in front, so help becomes the command wherever the flag stands: "logs a/b
            // --help" reads as help with the arguments "logs" and "a/b".
            positional.insert(positional.begin(), "help");
        } else if (word == "--json") {
            json = true;
        } else if (word == "--installed") {
            input.installed = true;
        } else if (word == "--tail") {
            // Zero is allowed here, while --last and --minutes start at 1.
            auto count =
                has_next ? read_count(words[i + 1], 0, std::numeric_limits<std::uint64_t>::max()) : std::nullopt;
            if (!count) return usage("--tail needs a number");
            input.tail = count;
            // Steps over the value, which would otherwise be read as a plain word.
            ++i;
        } else if (word == "--last" || word == "--minutes") {
            // The 32-bit upper limit is what lets the cast for `minutes` below keep its value.
            auto count =
                has_next ? read_count(words[i + 1], 1, std::numeric_limits<std::uint32_t>::max()) : std::nullopt;
            if (!count) return usage(fmt::format("{} needs a number", word));
            if (word == "--last")
                input.last = count;
            else
                input.minutes = static_cast<std::uint32_t>(*count);
            ++i;
        } else if (word == "--scenario") {
            if (!has_next || words[i + 1].starts_with('-')) return usage("--scenario needs a name");
            input.scenario = words[i + 1];
            ++i;
        } else if (word.starts_with("--")) {
            return usage(fmt::format("unknown option {}", privacy::shown_head(word)));
        } else {
            // A word with a single dash, other than -h, also ends up here and counts as a command
            // or an argument.
            positional.push_back(word);
        }
    }

    const std::string command = positional.empty() ? std::string("help") : positional.front();
    const CommandRow* row = find_row(command);
    // An option is refused by the word it came with before the word itself
    // is looked at: a word the table lacks takes none.
    const Takes takes = row != nullptr ? row->usage.takes : Takes{};
    // A refusal quotes what it was given by a short, visible head.
    const std::string word = privacy::shown_head(command);
    if (input.installed && !takes.installed) return usage(fmt::format("{} does not take --installed", word));
    if (input.tail && !takes.tail) return usage(fmt::format("{} does not take --tail", word));
    // One permission covers both options, so a row takes the two together or neither.
    if ((input.scenario || input.minutes) && !takes.scenario_and_minutes)
        return usage(fmt::format("{} does not take --scenario or --minutes", word));
    if (input.last && !takes.last) return usage(fmt::format("{} does not take --last", word));

    // Only the table's words are commands. Any other word, a setting's name
    // included, is refused as it stands: it is never read as the arguments
    // of some other command.
    if (row == nullptr) return usage(fmt::format("unknown command \"{}\". Run: Kelvoranth cli help", word));
    // With no plain word the command is the default "help", and subspan(1) of an empty span would
    // be undefined. The arguments are a view into `positional`, which must stay unchanged until
    // the row has parsed them.
    input.args = positional.empty() ? std::span<const std::string>() : std::span(positional).subspan(1);
    // Counted before the row's own parse runs, so that parse can rely on the number of arguments.
    if (auto wrong = check_arg_count(command, input.args.size(), row->usage.args)) return usage(std::move(*wrong));
    auto kind = row->parse(input);
    if (!kind) return std::move(kind.error());
    return CliCommand{std::move(*kind), json};
}

}  // namespace

// The range is written out number by number: a minimum of 1 and a maximum of 2 give "1 or 2", and
// equal limits give a single number.
std::optional<std::string> check_arg_count(std::string_view word, std::size_t given, ArgCount allowed) {
    if (given >= allowed.min && given <= allowed.max) return std::nullopt;
    std::string counts;
    for (std::size_t n = allowed.min; n <= allowed.max; ++n) {
        if (!counts.empty()) counts += " or ";
        counts += std::to_string(n);
    }
    return fmt::format("{} takes {} argument(s). Run: Kelvoranth cli help", word, counts);
}

// Scans the raw words without the grammar, so it has an answer even for arguments that
// parse_arguments refuses.
bool args_have_json_flag(std::span<const std::string> args) {
    for (const std::string& arg : args)
        if (arg == "--json") return true;
    return false;
}

ParseOutcome parse_arguments(std::span<const std::string> args) {
    // "cli" counts only directly after the program path. Older flags behind it are refused as
    // unknown options.
    if (args.size() >= 2 && args[1] == "cli") return parse_cli_words(args.subspan(2));
    if (auto older = parse_older_flags(args)) return std::move(*older);
    return WindowStart{};
}

}  // namespace kelvoranth::cli
