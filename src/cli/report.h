// cli/report.h: how a headless failure is printed, and the usage text. Pure
// text builders plus one writer to standard error; any thread.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"

namespace kelvoranth::cli {

// "usage: message\n", or with `json` the compact object {"error":…,"kind":…,"ok":false} and "\n".
[[nodiscard]] std::string failure_text(FailureKind kind, std::string_view message, bool json);

// Writes `failure_text` to `stream` (standard error by default).
void report_failure(FailureKind kind, std::string_view message, bool json, std::FILE* stream = stderr);

// What the headless face does with a parse failure: prints it (JSON when any
// argument is --json) and gives the exit code.
[[nodiscard]] int report_parse_failure(const CliFailure& failure, std::span<const std::string> args,
                                       std::FILE* stream = stderr);

// The usage text that `help` prints, every row of the command table under
// its section; its last line has no line break.
[[nodiscard]] std::string_view usage_text();

}  // namespace kelvoranth::cli
