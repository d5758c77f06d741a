/*
 * Tells git projects from those with an executable of their own, and checks a project's jobs under
 * their locks.
 */
#include "launcher/status/project_status.h"

#include "launcher/jobs/job_queries.h"

namespace kelvoranth::status {

bool is_git_project(const records::Project& project) noexcept {
    return !project.local_exe && !project.archive_exe;
}

std::optional<std::string> installed_build_source(const state::LauncherState& state, const records::Project& project) {
    if (!is_git_project(project)) return std::nullopt;
    // Each job's lock ends with its block, so the two are not held together; a lock that cannot be
    // taken is treated like a running job.
    if (const jobs::SharedJob build = jobs::find_active_build(state.active_builds, project.repo)) {
        auto held = build->lock();
        if (!held || (*held)->running) return std::nullopt;
    }
    if (state.main_job) {
        auto held = state.main_job->lock();
        if (!held || ((*held)->running && (*held)->repo == project.repo)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::status
