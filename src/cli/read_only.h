// cli/read_only.h: the arms of the dispatcher that only look: status, the
// project list and one project, a job log, the runtime needs, the snapshot and
// the test harness listings. Each prints its result and gives the exit code.
// Main thread of a headless run, on the state the dispatcher owns, locked
// for the arm's read.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/command.h"
#include "cli/headless_run.h"

namespace kelvoranth::cli {

[[nodiscard]] std::uint32_t run_status(HeadlessRun& run, const Status& command);
[[nodiscard]] std::uint32_t run_projects(HeadlessRun& run, const Projects& command);
[[nodiscard]] std::uint32_t run_project(HeadlessRun& run, const Project& command);
[[nodiscard]] std::uint32_t run_logs(HeadlessRun& run, const Logs& command);
[[nodiscard]] std::uint32_t run_deps(HeadlessRun& run, const Deps& command);
[[nodiscard]] std::uint32_t run_snapshot(HeadlessRun& run, const Snapshot& command);
[[nodiscard]] std::uint32_t run_harness_list(HeadlessRun& run, const HarnessList& command);
[[nodiscard]] std::uint32_t run_harness_results(HeadlessRun& run, const HarnessResults& command);

inline constexpr std::string_view list_not_arrived = "the project list did not arrive in 20 s";
inline constexpr std::uint64_t default_harness_results = 10;

}  // namespace kelvoranth::cli
