/*
 * Starts background work for the launcher: a refresh of the project list, and update checks that
 * run on detached threads. The `checking` mark in the shared map ties a check together: it is set
 * under the lock before the thread starts, keeps a second check of that repository from starting,
 * and is cleared when the answer is stored or the thread cannot start. The periodic pass decides
 * whether it is due and then sends its projects through the same starter.
 */
#include "view/background/background_tasks.h"

#include <memory>
#include <system_error>
#include <thread>

#include "launcher/start_up/portal_refresh.h"
#include "platform/clock.h"
#include "view/status/installed_cache.h"
#include "view/status/project_queries.h"
#include "view/status/project_status.h"

namespace kelvoranth::background {

namespace {

using steady = std::chrono::steady_clock;

steady::duration since(steady::time_point then, steady::time_point now) {
    // A time that lies ahead of now gives zero, not a negative span.
    return now > then ? now - then : steady::duration::zero();
}

bool list_loading(const state::LauncherState& state) {
    if (!state.project_list) return false;
    auto held = state.project_list->lock();
    return held && (*held)->status == state::ProjectList::Status::Loading;
}

}  // namespace

void start_portal_refresh(state::LauncherState& state, const jobs::ChangeSignal& changed) {
    state.kept_synced = false;
    start_portal_refresh(state.project_list, changed, state.portal_feed, *state.portal_fetches);
}

std::expected<void, std::string> start_update_check(state::LauncherState& state, const jobs::ChangeSignal& changed,
                                                    const records::Project& project) {
    // The thread takes its own copies of this pointer, the map's pointer, the signal and the
    // project, so it does not need `state`, which it would otherwise use without the state lock.
    const std::shared_ptr<const jobs::JobServices> services = state.job_services;
    if (!services || !services->follow_ups.check_project_update)
        return std::unexpected(std::string(update_check_unavailable));
    const jobs::UpdateChecks checks = state.update_checks;
    {
        // This scope releases the map before the thread is started; the thread and the handler
        // below both lock it again.
        auto held = checks->lock();
        if (!held) return std::unexpected(std::move(held.error().message));
        jobs::UpdateCheck& entry = (**held)[project.repo];
        if (entry.checking) return {};
        entry.checking = true;
    }
    try {
        std::thread([checks, changed, services, project] {
            jobs::UpdateCheck found;
            // An exception leaving a thread's function would end the whole process, so it is
            // stopped here and an empty result is stored.
            try {
                found = services->follow_ups.check_project_update(project, *services);
            } catch (...) {
                // A check that broke finds nothing; the mark must still clear.
            }
            found.checking = false;
            // The result replaces the whole entry, mark included, and the signal follows so that a
            // reader it wakes can find the answer.
            if (auto held = checks->lock()) (**held)[project.repo] = std::move(found);
            changed.raise();
        }).detach();
    } catch (const std::system_error& error) {
        if (auto held = checks->lock()) (**held)[project.repo].checking = false;
        return std::unexpected("failed to spawn thread: " + std::string(error.what()));
    }
    return {};
}

bool periodic_project_checks(state::LauncherState& state, const jobs::ChangeSignal& changed) {
    const bool loading = list_loading(state);
    const auto now = platform::clock().steady_now();
    // Both comparisons are strict: exactly 900 s after the last run is not yet due. The short wait
    // applies only before the first run and while the list loads.
    const bool due = state.projects_checked_at ? since(*state.projects_checked_at, now) > project_checks_period
                     : loading                 ? since(state.started_at, now) > first_checks_wait
                                               : true;
    if (!due) return false;
    // Set before the checks start, so a project whose check is declined waits for the next period
    // instead of being tried again on the next call.
    state.projects_checked_at = now;
    for (const auto& project : status::all_projects(state)) {
        if (!status::is_git_project(project)) continue;
        if (!status::project_installed_now(*state.workspace, project)) continue;
        // A declined start is silent, as for a check already running.
        (void)start_update_check(state, changed, project);
    }
    return true;
}

}  // namespace kelvoranth::background
