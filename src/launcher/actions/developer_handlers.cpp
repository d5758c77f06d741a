// Developer mode: its switches, the console run and the test harness run.
#include <algorithm>

#include "devmode/harness/scenarios.h"
#include "launcher/actions/handlers.h"
#include "launcher/actions/lookups.h"
#include "launcher/state/job_start.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::actions::handlers {
namespace {

constexpr std::string_view developer_mode_first = "Turn on Developer mode first.";
constexpr std::string_view harness_first = "Turn on the test harness first (Settings › Developer › Test harness).";

// A run given its own length in minutes (0: one minute, at most a day); a
// scenario that must stay up the whole time keeps doing so.
void set_minutes(harness::Scenario& scenario, std::uint32_t minutes) {
    // The bound is applied in minutes, before the conversion to seconds: 0 gives 60, 5 gives 300,
    // and 2000 is cut to 1440 and gives 86400.
    const std::uint64_t timeout_s = minutes == 0 ? 60 : std::min<std::uint64_t>(minutes, 1440) * 60;
    // Compares with the old timeout, so timeout_s may only be overwritten afterwards. With 120 for
    // both and 5 minutes asked, both become 300. With a minimum of 90 and a timeout of 120, one
    // minute lowers both to 60, so the minimum never exceeds the timeout.
    scenario.min_alive_s = scenario.min_alive_s == scenario.timeout_s ? timeout_s
                                                                      : std::min(scenario.min_alive_s, timeout_s);
    scenario.timeout_s = timeout_s;
}

}  // namespace

Answer handle(Context& c, SetDeveloper& a) {
    settings::Saved& s = c.state.settings;
    // Each field is optional, and an absent one leaves its setting as it was. Turning the mode on
    // again does not bring back the agent rights cleared below, while the log and build switches
    // keep their values through both changes.
    if (a.developer_mode) {
        s.developer_mode = *a.developer_mode;
        // Agent access lives inside Developer mode: switching the mode off
        // takes the agents' rights with it.
        if (!s.developer_mode) {
            s.agent_access = false;
            s.agent_runner_auto_approve = false;
        }
    }
    if (a.keep_log_history) s.keep_log_history = *a.keep_log_history;
    if (a.verbose_builds) s.verbose_builds = *a.verbose_builds;
    if (a.diagnostics_builds) s.diagnostics_builds = *a.diagnostics_builds;
    return answer();
}

Answer handle(Context& c, DevRun& a) {
    // All refusals come before start_job, the only step here that starts anything. `project` is
    // moved into that call, so it must not be used afterwards.
    if (!c.state.settings.developer()) return refuse(std::string(developer_mode_first));
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    jobs::JobKind kind;
    kind.id = jobs::KindId::DevRun;
    if (auto started = state::start_job(c.state, c.state.changed, std::move(*project), kind); !started)
        return refuse(std::move(started.error().message));
    return answer();
}

}  // namespace kelvoranth::actions::handlers

namespace kelvoranth::actions::handlers {

Answer handle(Context& c, HarnessRun& a) {
    if (!c.state.settings.developer()) return refuse(std::string(developer_mode_first));
    if (!c.state.settings.harness_on) return refuse(std::string(harness_first));
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    const workspace::Workspace& ws = *c.state.workspace;
    // Loaded afresh for each run from the project's folder and the data folder, and while
    // `project` still holds its repo, before it is moved into the job.
    harness::ScenarioList list = harness::load_scenarios(ws.repo_dir(project->repo), ws.data_dir());
    // The name must match exactly; if several scenarios share it, the first in the list is taken.
    const auto found = std::ranges::find(list.scenarios, a.scenario, &harness::Scenario::name);
    if (found == list.scenarios.end()) return refuse("No test harness scenario is named " + a.scenario + ".");
    jobs::JobKind kind;
    kind.id = jobs::KindId::Harness;
    kind.scenario = std::move(*found);
    // Changes only the job's own scenario, which was moved out of the local list, so a chosen
    // length lasts for this run alone. Without one, the scenario's own times stand.
    if (a.minutes) set_minutes(kind.scenario, *a.minutes);
    if (auto started = state::start_job(c.state, c.state.changed, std::move(*project), std::move(kind)); !started)
        return refuse(std::move(started.error().message));
    return answer();
}

}  // namespace kelvoranth::actions::handlers
