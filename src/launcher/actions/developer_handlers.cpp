// Developer mode: its switches and the console run.
#include "launcher/actions/handlers.h"
#include "launcher/actions/lookups.h"
#include "launcher/state/job_start.h"

namespace kelvoranth::actions::handlers {
namespace {

constexpr std::string_view developer_mode_first = "Turn on Developer mode first.";

}  // namespace

Answer handle(Context& c, SetDeveloper& a) {
    settings::Saved& s = c.state.settings;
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
