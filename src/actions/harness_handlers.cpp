// The test harness's actions: a run of a scenario, a project's scenarios,
// the newest verdicts and showing one verdict file.
#include <fmt/format.h>

#include <algorithm>

#include "actions/handlers.h"
#include "actions/job_start.h"
#include "actions/lookups.h"
#include "devmode/harness/scenarios.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "records/verdict_file.h"

namespace kelvoranth::actions::handlers {
namespace {

constexpr std::string_view developer_off = "Turn on Developer mode first.";
constexpr std::string_view harness_off = "Turn on the test harness first (Settings › Developer › Test harness).";
constexpr std::string_view no_such_verdict = "No such verdict.";
constexpr std::uint64_t default_verdicts = 10;
constexpr std::uint64_t most_verdicts = 50;

// A copy with the player's minutes: 0 gives one minute, at most a day; a
// scenario that must stay up its whole time keeps doing so.
harness::Scenario with_minutes(harness::Scenario scenario, std::uint32_t minutes) {
    // The template argument makes the product 64-bit, and the cap comes before the multiplication.
    // 0 minutes gives 60 s, 5 gives 300 s, and 2000 is cut to 1440, which gives 86400 s.
    const std::uint64_t timeout = minutes == 0 ? 60 : std::min<std::uint64_t>(minutes, 1440) * 60;
    // Compares against the old timeout_s, so it must run before that field is overwritten below.
    // With 5 minutes, a scenario at 120 of 120 s becomes 300 of 300; with 1 minute, one that needs
    // 90 of 120 s is cut to 60, so the needed time never exceeds the timeout.
    scenario.min_alive_s =
        scenario.min_alive_s == scenario.timeout_s ? timeout : std::min(scenario.min_alive_s, timeout);
    scenario.timeout_s = timeout;
    return scenario;
}

}  // namespace

Answer handle(Context& c, HarnessRun& a) {
    if (!c.state.settings.developer()) return refuse(std::string(developer_off));
    if (!c.state.settings.harness_on) return refuse(std::string(harness_off));
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // start_job answers success without starting anything when the main job runs, so the busy
    // state is turned into a sentence here, before the scenarios are loaded.
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    harness::ScenarioList list =
        harness::load_scenarios(c.state.workspace->repo_dir(project->repo), c.state.workspace->data_dir());
    const auto found =
        std::ranges::find_if(list.scenarios, [&](const harness::Scenario& s) { return s.name == a.scenario; });
    // The name must match exactly; with two scenarios of one name the first in the list is taken.
    if (found == list.scenarios.end()) return refuse(fmt::format("No test harness scenario is named {}.", a.scenario));
    jobs::JobKind kind;
    kind.id = jobs::KindId::Harness;
    // The scenario is copied into the job kind, because the list it was found in ends with this
    // function. Without minutes it runs with its own times.
    kind.scenario = a.minutes ? with_minutes(*found, *a.minutes) : *found;
    if (auto started = actions::start_job(c.state, c.state.changed, *project, kind); !started)
        return refuse(std::move(started.error().message));
    return answer();
}

// Listing asks for neither of the two settings a run needs and does not mind a running job; just
// an unknown project refuses it.
Answer handle(Context& c, HarnessScenarios& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    return answer(
        harness::load_scenarios(c.state.workspace->repo_dir(project->repo), c.state.workspace->data_dir()).to_value());
}

// Without a repo the slug stays empty and the verdicts are not narrowed to one project. A repo
// that is given but unknown refuses the request instead of falling back to the wide list.
Answer handle(Context& c, HarnessResults& a) {
    std::optional<std::string> slug;
    if (a.repo) {
        auto project = find_project(c.state, *a.repo);
        if (!project) return refuse(std::move(project.error()));
        slug = workspace::slug(project->repo);
    }
    // No number gives 10 rows, 0 is raised to 1 and 500 is cut to 50.
    const std::uint64_t count = std::clamp<std::uint64_t>(a.last.value_or(default_verdicts), 1, most_verdicts);
    json::Array rows;
    for (harness::StoredVerdict& stored :
         harness::load_verdicts(harness::verdict_folder(c.state.workspace->data_dir()), slug, count)) {
        json::Value row = stored.verdict.to_value();
        // Adds the stored file to the verdict's own fields and replaces a field already called
        // "file". A verdict that does not turn into an object is still listed, without it.
        if (json::Object* object = row.if_object()) object->insert_or_assign("file", std::move(stored.file));
        rows.push_back(std::move(row));
    }
    return answer(json::Value(std::move(rows)));
}

Answer handle(Context& c, HarnessOpen& a) {
    // The name is checked before it is joined: an absolute path on the right of the / operator
    // would replace the verdict folder altogether.
    if (!harness::is_verdict_file_name(a.file)) return refuse(std::string(no_such_verdict));
    const std::filesystem::path file = harness::verdict_folder(c.state.workspace->data_dir()) / a.file;
    std::error_code ec;
    // The error_code form does not throw; a file that cannot be looked at counts as missing and
    // gets the same sentence.
    if (!std::filesystem::is_regular_file(file, ec)) return refuse(std::string(no_such_verdict));
    if (auto opened = open_in_explorer(c, file); !opened) return refuse(std::move(opened.error()));
    return answer();
}

}  // namespace kelvoranth::actions::handlers
