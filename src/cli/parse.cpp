#include "cli/parse.h"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

namespace kelvoranth::cli {
namespace {

CliFailure usage(std::string message) { return CliFailure{FailureKind::usage, std::move(message)}; }

// Optional '+', then decimal digits only, within [low, high].
std::optional<std::uint64_t> read_count(std::string_view word, std::uint64_t low, std::uint64_t high) {
    if (word.starts_with('+')) word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    for (char c : word)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The older flags, looked for in this order of flags whatever their position.
std::optional<ParseOutcome> parse_older_flags(std::span<const std::string> args) {
    const auto find = [&](std::string_view flag) -> std::optional<std::size_t> {
        for (std::size_t i = 1; i < args.size(); ++i)
            if (args[i] == flag) return i;
        return std::nullopt;
    };
    const auto repo_after = [&](std::size_t at) -> std::optional<std::string> {
        if (at + 1 >= args.size() || args[at + 1].starts_with("--")) return std::nullopt;
        return args[at + 1];
    };
    for (const auto& [flag, kind] : {std::pair{std::string_view("--fix"), JobKind::fix},
                                     std::pair{std::string_view("--dev-run"), JobKind::dev_run}}) {
        if (auto at = find(flag)) {
            auto repo = repo_after(*at);
            if (!repo) return ParseOutcome(usage(fmt::format("{} needs a repo", flag)));
            return ParseOutcome(CliCommand{Job{std::move(*repo), kind}, false});
        }
    }
    if (auto at = find("--runtime-deps")) return ParseOutcome(CliCommand{Deps{repo_after(*at)}, true});
    if (find("--dump-snapshot")) return ParseOutcome(CliCommand{Snapshot{}, false});
    return std::nullopt;
}

struct WordOptions {
    bool json = false;
    bool installed = false;
    std::optional<std::uint64_t> tail;
    std::optional<std::uint64_t> last;
    std::optional<std::uint32_t> minutes;
    std::optional<std::string> scenario;
};

struct CommandWord {
    std::string_view word;
    std::array<std::size_t, 2> counts;
    std::size_t count_choices;
};

constexpr std::array<CommandWord, 18> command_words{{
    {"help", {0, 0}, 1},         {"version", {0, 0}, 1},      {"status", {0, 0}, 1},
    {"projects", {0, 0}, 1},     {"project", {1, 0}, 1},      {"logs", {1, 0}, 1},
    {"deps", {0, 1}, 2},         {"snapshot", {0, 0}, 1},     {"settings", {0, 0}, 1},
    {"install", {1, 0}, 1},      {"update", {1, 0}, 1},       {"play", {1, 0}, 1},
    {"fix", {1, 0}, 1},          {"dev-run", {1, 0}, 1},      {"set", {2, 0}, 1},
    {"harness", {1, 0}, 1},      {"harness-list", {1, 0}, 1}, {"harness-results", {1, 0}, 1},
}};

std::variant<CliFailure, CommandKind> parse_set(const std::string& option_word, const std::string& value_word) {
    SetOption option{};
    if (option_word == "keep_log_history")
        option = SetOption::keep_log_history;
    else if (option_word == "verbose_builds")
        option = SetOption::verbose_builds;
    else if (option_word == "diagnostics_builds")
        option = SetOption::diagnostics_builds;
    else if (option_word == "developer_mode" || option_word == "agent_access")
        return CliFailure{FailureKind::refused,
                          fmt::format("{} can only be changed in the window, after its warning.", option_word)};
    else
        return usage(fmt::format("unknown option {}: keep_log_history, verbose_builds or diagnostics_builds",
                                 option_word));
    if (value_word == "true" || value_word == "on") return CommandKind(Set{option, true});
    if (value_word == "false" || value_word == "off") return CommandKind(Set{option, false});
    return usage(fmt::format("{} is not true or false", value_word));
}

ParseOutcome parse_cli_words(std::span<const std::string> words) {
    WordOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool has_next = i + 1 < words.size();
        if (word == "-h" || word == "--help") {
            positional.insert(positional.begin(), "help");
        } else if (word == "--json") {
            options.json = true;
        } else if (word == "--installed") {
            options.installed = true;
        } else if (word == "--tail") {
            auto count = has_next ? read_count(words[i + 1], 0, std::numeric_limits<std::uint64_t>::max()) : std::nullopt;
            if (!count) return usage("--tail needs a number");
            options.tail = count;
            ++i;
        } else if (word == "--last" || word == "--minutes") {
            auto count = has_next ? read_count(words[i + 1], 1, std::numeric_limits<std::uint32_t>::max()) : std::nullopt;
            if (!count) return usage(fmt::format("{} needs a number", word));
            if (word == "--last")
                options.last = count;
            else
                options.minutes = static_cast<std::uint32_t>(*count);
            ++i;
        } else if (word == "--scenario") {
            if (!has_next || words[i + 1].starts_with('-')) return usage("--scenario needs a name");
            options.scenario = words[i + 1];
            ++i;
        } else if (word.starts_with("--")) {
            return usage(fmt::format("unknown option {}", word));
        } else {
            positional.push_back(word);
        }
    }

    const std::string command = positional.empty() ? std::string("help") : positional.front();
    if (options.installed && command != "projects") return usage(fmt::format("{} does not take --installed", command));
    if (options.tail && command != "logs") return usage(fmt::format("{} does not take --tail", command));
    if ((options.scenario || options.minutes) && command != "harness")
        return usage(fmt::format("{} does not take --scenario or --minutes", command));
    if (options.last && command != "harness-results") return usage(fmt::format("{} does not take --last", command));

    const CommandWord* entry = nullptr;
    for (const CommandWord& candidate : command_words)
        if (candidate.word == command) entry = &candidate;
    if (entry == nullptr) return usage(fmt::format("unknown command \"{}\". Run: Kelvoranth cli help", command));
    const std::size_t rest = positional.empty() ? 0 : positional.size() - 1;
    if (auto wrong = check_arg_count(command, rest, std::span(entry->counts.data(), entry->count_choices)))
        return usage(std::move(*wrong));
    const auto arg = [&](std::size_t n) { return positional[1 + n]; };

    CommandKind kind;
    if (command == "help") kind = Help{};
    else if (command == "version") kind = Version{};
    else if (command == "status") kind = Status{};
    else if (command == "projects") kind = Projects{options.installed};
    else if (command == "project") kind = Project{arg(0)};
    else if (command == "logs") kind = Logs{arg(0), options.tail};
    else if (command == "deps") kind = Deps{rest == 1 ? std::optional(arg(0)) : std::nullopt};
    else if (command == "snapshot") kind = Snapshot{};
    else if (command == "settings") kind = Settings{};
    else if (command == "install") kind = Job{arg(0), JobKind::install};
    else if (command == "update") kind = Job{arg(0), JobKind::update};
    else if (command == "play") kind = Job{arg(0), JobKind::play};
    else if (command == "fix") kind = Job{arg(0), JobKind::fix};
    else if (command == "dev-run") kind = Job{arg(0), JobKind::dev_run};
    else if (command == "harness") kind = Harness{arg(0), options.scenario, options.minutes};
    else if (command == "harness-list") kind = HarnessList{arg(0)};
    else if (command == "harness-results") kind = HarnessResults{arg(0), options.last};
    else {
        auto set = parse_set(arg(0), arg(1));
        if (auto* failure = std::get_if<CliFailure>(&set)) return std::move(*failure);
        kind = std::get<CommandKind>(std::move(set));
    }
    return CliCommand{std::move(kind), options.json};
}

}  // namespace

std::optional<std::string> check_arg_count(std::string_view word, std::size_t given,
                                           std::span<const std::size_t> allowed) {
    std::string counts;
    for (std::size_t n : allowed) {
        if (n == given) return std::nullopt;
        if (!counts.empty()) counts += " or ";
        counts += std::to_string(n);
    }
    return fmt::format("{} takes {} argument(s). Run: Kelvoranth cli help", word, counts);
}

bool args_have_json_flag(std::span<const std::string> args) {
    for (const std::string& arg : args)
        if (arg == "--json") return true;
    return false;
}

ParseOutcome parse_arguments(std::span<const std::string> args) {
    if (args.size() >= 2 && args[1] == "cli") return parse_cli_words(args.subspan(2));
    if (auto older = parse_older_flags(args)) return std::move(*older);
    return WindowStart{};
}

}  // namespace kelvoranth::cli
