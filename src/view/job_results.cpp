/*
 * Moves what jobs have found out of their records and into the launcher state. For each job the
 * status fold runs first, then the launch results are taken out under the job's lock and written
 * to the project's launch settings.
 */
#include "view/job_results.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install/env_lines.h"
#include "launcher/links/links.h"
#include "view/status/job_results.h"

namespace kelvoranth::view {
namespace {

using Switches = std::vector<std::pair<std::string, std::string>>;

// The launch slots are emptied under the job's lock and applied after it.
void take_launch_results(state::LauncherState& state, Guarded<jobs::Job>& job) {
    std::optional<std::pair<std::string, records::GraphicsSettings>> graphics;
    std::optional<std::pair<std::string, Switches>> switches;
    {
        auto held = job.lock();
        // A failed lock leaves both results in the job, where a later call can still pick them up.
        if (!held) return;
        // The exchange empties the slot, so a result is applied once and cannot overwrite a later
        // change by the user on the next view build.
        graphics = std::exchange((*held)->graphics_result, std::nullopt);
        switches = std::exchange((*held)->switches_result, std::nullopt);
    }
    auto& launches = state.settings.project_launch;
    if (graphics) launches[links::repo_key(graphics->first)].graphics = graphics->second;
    if (switches) {
        records::ProjectLaunch& entry = launches[links::repo_key(switches->first)];
        // Found switches are worked into the project's existing text, or into an empty one when it
        // has none; the global switches are not consulted here.
        entry.switches = install::set_env_line(entry.switches.value_or(std::string()), switches->second);
    }
}

}  // namespace

void apply_finished_job_results(state::LauncherState& state) {
    std::vector<jobs::SharedJob> in_order;
    in_order.reserve(state.active_builds.size() + 1);
    for (const auto& [key, job] : state.active_builds) in_order.push_back(job);
    in_order.push_back(state.main_job);
    for (const jobs::SharedJob& job : in_order) {
        if (!job) continue;
        status::take_job_results(state, *job);
        take_launch_results(state, *job);
    }
}

}  // namespace kelvoranth::view
