// Applying a piece of known-problems advice: its switch goes into the
// project's own switches.
#include <algorithm>
#include <string>
#include <string_view>

#include "actions/handlers.h"
#include "actions/launch_settings.h"
#include "actions/lookups.h"
#include "install/env_lines.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/links/links.h"
#include "records/known_problem_matching.h"
#include "records/known_problems.h"

namespace kelvoranth::actions {
namespace {

constexpr std::string_view no_longer_applies = "That setting does not apply to this PC any more.";

}  // namespace

namespace handlers {

Answer handle(Context& c, ApplyAdvice& a) {
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    if (auto project = find_project(c.state, a.repo); !project) return refuse(std::move(project.error()));
    auto manifest = known_problems::load_known_problems();
    if (!manifest) return refuse(std::move(manifest.error()));

    // The same text decides which entries match and is the base for the merge, so all its other
    // lines are carried into the project's own switches.
    const std::string switches = effective_switches(c.state, a.repo);
    const records::PcSummary pc = jobs::pc_summary(c.state.pc, jobs::counts_as_windows(c.state.job_services.get()));
    // Matched again with the PC and switches as they are now, so advice shown earlier is refused
    // once it has stopped applying. The result refers into `manifest`, which has to outlive it.
    const known_problems::EntryRefs applying =
        known_problems::matching_known_problems(manifest->entries, a.repo, pc, switches);
    const auto chosen =
        std::ranges::find_if(applying, [&](const known_problems::Entry& entry) { return entry.id == a.id; });
    // An entry can match and still carry no advice; it gets the same refusal.
    if (chosen == applying.end() || !chosen->get().advice) return refuse(std::string(no_longer_applies));

    const std::string& switch_text = chosen->get().advice->switch_text;
    // Split at the first "=", so "A=b=c" gives the name "A" and the value "b=c". The `npos` test
    // must come before the `substr` calls, since `npos + 1` wraps to 0.
    const std::size_t equals = switch_text.find('=');
    if (equals == std::string::npos) return refuse("The advice switch is not NAME=value.");
    const install::SwitchMap pair{{switch_text.substr(0, equals), switch_text.substr(equals + 1)}};
    // Not pruned: the project keeps its own switches from now on.
    project_launch_mut(c.state, a.repo).switches = install::merge_env_lines(switches, pair);
    return answer();
}

}  // namespace handlers

}  // namespace kelvoranth::actions
