// cli/parse.h: the headless command-line grammar, parsed once: the options
// and, for the words after "cli", the command table's rows. Pure; any thread.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "cli/command.h"
#include "cli/commands.h"

namespace kelvoranth::cli {

// No headless run: the window starts.
struct WindowStart {
    friend bool operator==(const WindowStart&, const WindowStart&) = default;
};

using ParseOutcome = std::variant<WindowStart, CliFailure, CliCommand>;

// `args` are all the program's arguments, the program path first.
[[nodiscard]] ParseOutcome parse_arguments(std::span<const std::string> args);

// True when any argument, the program path included, is exactly "--json".
[[nodiscard]] bool args_have_json_flag(std::span<const std::string> args);

// Ok, or the usage message "{word} takes {counts} argument(s). Run: Kelvoranth cli help",
// the counts from the fewest to the most joined by " or ".
[[nodiscard]] std::optional<std::string> check_arg_count(std::string_view word, std::size_t given, ArgCount allowed);

}  // namespace kelvoranth::cli
