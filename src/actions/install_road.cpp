// The install road: refusals, the queue-or-start decision and the start of an
// install or update job, and the main job's stop.
#include "actions/install_road.h"

#include <algorithm>

#include "actions/job_start.h"
#include "actions/lookups.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/jobs/job_stop.h"
#include "launcher/links/links.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "platform/threads.h"

namespace kelvoranth::actions {
namespace {

bool from_source(const state::LauncherState& state, const records::Project& project) {
    return links::builds_from_source(project, state.workspace->target_dir(project.repo));
}

// A record left broken counts as running: nothing is decided on a job whose
// state is unknown.
struct Seen {
    bool running = true;
    // Empty for a record that could not be locked; install_must_wait then waits, since it cannot
    // tell what is being built.
    std::optional<std::string> repo;
};
// Copies the two fields and lets the lock go on return, so a caller that looks at several jobs in
// turn holds one record at a time.
Seen look_at(const jobs::SharedJob& job) {
    auto held = job->lock();
    if (!held) return {};
    return Seen{(*held)->running, (*held)->repo};
}

}  // namespace

// The takedown is tested first, so a project with both problems hears of that one. A project
// without a launch record, or with no add-on in it, passes.
std::expected<void, std::string> check_install_allowed(
    const std::map<std::string, records::ProjectLaunch, std::less<>>& project_launch, const records::Project& project) {
    if (project.listing.nuked) return std::unexpected(std::string(taken_down_sentence));
    const auto entry = project_launch.find(links::repo_key(project.repo));
    if (entry == project_launch.end() || entry->second.addons.empty()) return {};
    std::string ids;
    // An entry in the map is enough to refuse; its value is not looked at. The ids "a" and "b" are
    // joined as "a, b".
    for (const auto& [id, applied] : entry->second.addons) {
        if (!ids.empty()) ids += ", ";
        ids += id;
    }
    return std::unexpected("Turn off " + ids +
                           " before updating this project: an update resets its code, and the add-on's patches would "
                           "be lost.");
}

// A download project with the main job idle starts at once. If the main job runs but no bulk run
// is active and no other source build runs, the answer is still false, and start_install_job then
// refuses the request as busy.
bool install_must_wait(const state::LauncherState& state, const records::Project& project) {
    const bool main_running = look_at(state.main_job).running;
    if (!main_running && !from_source(state, project)) return false;
    if (state.bulk && state.bulk->active()) return true;
    // The project's own build is passed over, as waiting behind it is not the aim:
    // start_install_job refuses a second install of the same project while the first runs.
    const std::string own_key = workspace::job_key(project.repo);
    // Filled at the first running build of another project that names its repository, then reused,
    // so the list is gathered at most once per call and not at all when nothing else runs.
    std::optional<std::vector<records::Project>> listed;
    for (const auto& [key, job] : state.active_builds) {
        if (key == own_key || !job) continue;
        const Seen seen = look_at(job);
        if (!seen.running) continue;
        if (!seen.repo) return true;
        if (!listed) listed = all_projects(state);
        const auto found = std::ranges::find(*listed, *seen.repo, &records::Project::repo);
        // A repository no longer listed is taken for a build from source.
        if (found == listed->end() || from_source(state, *found)) return true;
    }
    return false;
}

std::expected<void, std::string> admit_install_source(const state::LauncherState& state,
                                                      const records::Project& project, bool allow_file_links) {
    if (project.repo.starts_with("archive://") ||
        links::is_download_project(project, state.workspace->target_dir(project.repo)))
        return {};
    auto admitted = links::admit_clone_link(project.repo, allow_file_links);
    if (!admitted) return std::unexpected(std::move(admitted.error()));
    return {};
}

// Each check here answers with a sentence, where start_job would return success without starting.
// Success still does not prove that a job began: start_job also does nothing while a command holds
// the data folder.
std::expected<void, std::string> start_install_job(state::LauncherState& state, const records::Project& project,
                                                   bool allow_file_links) {
    if (auto admitted = admit_install_source(state, project, allow_file_links); !admitted) return admitted;
    if (auto allowed = check_install_allowed(state.settings.project_launch, project); !allowed) return allowed;
    {
        // The block ends the lock on the main job before the project's build is locked, which
        // keeps to one record at a time; start_job below locks the main job again itself.
        auto main = state.main_job->lock();
        if (!main) return std::unexpected(main.error().message);
        if ((*main)->running) return std::unexpected(std::string(busy_sentence));
    }
    if (const jobs::SharedJob build = jobs::find_active_build(state.active_builds, project.repo)) {
        auto held = build->lock();
        if (!held) return std::unexpected(held.error().message);
        if ((*held)->running) return std::unexpected(std::string(busy_sentence));
    }
    jobs::JobKind kind;
    kind.id = jobs::KindId::Install;
    if (auto started = actions::start_job(state, state.changed, project, kind); !started)
        return std::unexpected(started.error().message);
    return {};
}

// Success means that the stop was asked for, not that the job has ended. The flag is set before
// any program is signalled.
std::expected<void, std::string> request_stop(state::LauncherState& state, std::chrono::nanoseconds grace) {
    auto programs = jobs::mark_stop_requested(*state.main_job);
    if (!programs) return std::unexpected(std::move(programs.error().message));
    // The wait between TERM and KILL must hold neither a lock nor the
    // dispatcher; a thread that cannot start leaves the job to see the flag.
    for (auto& program : *programs)
        (void)platform::start_detached(
            [program = std::move(program), grace] { platform::stop_process_tree_blocking(*program, grace); });
    return {};
}

}  // namespace kelvoranth::actions
