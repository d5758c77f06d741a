/*
 * Works out which newer version, if any, to offer for an installed git project. Questions answered
 * from memory come first and end the work early; the build folder is read only once an update
 * check has named a latest version.
 */
#include "view/status/project_status.h"

#include "launcher/jobs/job_queries.h"
#include "launcher/kept_build/kept_build.h"
#include "records/rust_install.h"
#include "view/status/project_queries.h"

namespace kelvoranth::status {

namespace fs = std::filesystem;

bool is_git_project(const records::Project& project) noexcept { return !project.local_exe && !project.archive_exe; }

std::optional<std::string> installed_build_source(const state::LauncherState& state, const records::Project& project,
                                                  BuildFiles* files) {
    if (!is_git_project(project)) return std::nullopt;
    if (const jobs::SharedJob build = jobs::find_active_build(state.active_builds, project.repo)) {
        auto held = build->lock();
        // A job record that cannot be locked counts as busy, so no update is offered. A finished
        // build still in the list does not stop the offer.
        if (!held || (*held)->running) return std::nullopt;
    }
    if (state.main_job) {
        auto held = state.main_job->lock();
        if (!held || ((*held)->running && (*held)->repo == project.repo)) return std::nullopt;
    }
    const std::optional<jobs::UpdateCheck> check = update_check_result(state.update_checks, project.repo);
    if (!check || !check->latest) return std::nullopt;
    const std::string& newest = *check->latest;
    const std::filesystem::path build_folder = state.workspace->target_dir(project.repo);
    const bool installed =
        files != nullptr ? files->project_installed(build_folder) : records::project_installed(build_folder);
    if (!installed) return std::nullopt;
    const fs::path built_from = build_folder / "built-from.txt";
    const std::optional<std::string> built =
        files != nullptr ? files->text_trimmed(built_from) : kept_build::read_text_trimmed(built_from);
    // Only the exact version is put off: with b2 put off, a later c3 is offered again.
    for (const auto& [repo, version] : state.settings.later)
        if (repo == project.repo && version == newest) return std::nullopt;  // the player put it off
    // An installed build without a readable source text is offered the newest version.
    if (built && *built == newest) return std::nullopt;
    return newest;
}

}  // namespace kelvoranth::status
