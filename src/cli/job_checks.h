// cli/job_checks.h: what the job commands and `harness` share before their
// job starts: the row found in the view, the notice, the row check and the
// busy check, then the action that starts the job. A refusal is reported
// (kind refused) before anything reaches standard output, and comes back as
// the exit code 1. Main thread of a headless run.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "actions/action.h"
#include "cli/command.h"
#include "cli/headless_run.h"
#include "json/value.h"

namespace kelvoranth::cli {

// The repository from here on: the row's `repo`, else the typed text. The row
// check runs with `row_kind`; with `use_trusted` against the view's trusted
// repositories, else against none.
[[nodiscard]] std::expected<std::string, std::uint32_t> check_before_job(HeadlessRun& run, std::string_view typed,
                                                                         JobKind row_kind, bool use_trusted);

// Sends the action that starts a job, holding the console's stop requests
// from now on (the stream answers them). Its JSON answer, none for a window
// outcome; an error sentence is reported scrubbed.
[[nodiscard]] std::expected<std::optional<json::Value>, std::uint32_t> start_job_action(HeadlessRun& run,
                                                                                        const actions::Action& action);

// Reports the refusal and gives its exit code.
std::uint32_t refuse(const HeadlessRun& run, std::string_view message);

}  // namespace kelvoranth::cli
