// cli/read_only.h: the arms of the dispatcher that only look: status, the
// project list and one project, a job log, the runtime needs, the snapshot and
// the test harness listings. Each prints its result and gives the exit code.
// Main thread of a headless run, on the state the dispatcher owns.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/command.h"
#include "cli/headless.h"
#include "launcher/state/launcher_state.h"
#include "launcher/view/view.h"

namespace kelvoranth::cli {

// One run's headless state, as the arms see it.
struct HeadlessRun {
    state::LauncherState& state;
    view::ViewMemory& memory;
    std::span<const std::string> personal_values;
    bool json = false;
    Streams streams;
    // The view's hooks: Developer mode's tool rows and agent runner part.
    view::ViewHooks hooks = {};
};

[[nodiscard]] std::uint32_t run_status(HeadlessRun& run);
[[nodiscard]] std::uint32_t run_projects(HeadlessRun& run, const Projects& command);
[[nodiscard]] std::uint32_t run_project(HeadlessRun& run, const Project& command);
[[nodiscard]] std::uint32_t run_logs(HeadlessRun& run, const Logs& command);
[[nodiscard]] std::uint32_t run_deps(HeadlessRun& run, const Deps& command);
[[nodiscard]] std::uint32_t run_snapshot(HeadlessRun& run);
[[nodiscard]] std::uint32_t run_harness_list(HeadlessRun& run, const HarnessList& command);
[[nodiscard]] std::uint32_t run_harness_results(HeadlessRun& run, const HarnessResults& command);

inline constexpr std::string_view list_not_arrived = "the project list did not arrive in 20 s";
inline constexpr std::uint64_t default_harness_results = 10;

}  // namespace kelvoranth::cli
