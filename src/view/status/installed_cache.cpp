/*
 * Decides whether a project counts as installed, from the disk or from answers stored a moment
 * ago. The cached call locks the store, gives back a young enough answer, and otherwise runs the
 * uncached check and stores its result under that same lock.
 */
#include "view/status/installed_cache.h"

#include <chrono>
#include <system_error>

#include "launcher/links/installed_program.h"
#include "platform/clock.h"
#include "platform/file_tests.h"
#include "records/rust_install.h"

namespace kelvoranth::status {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::duration<double> answer_life{2.0};

}  // namespace

bool project_installed_now(const workspace::Workspace& workspace, const records::Project& project,
                           const BuildFolderInstalled& build_installed) {
    if (const std::optional<fs::path> program = links::project_program_path(project, workspace)) {
        if (platform::is_file(*program)) return true;
        std::error_code ec;
        if (program->extension() == ".app" && fs::is_directory(*program, ec)) return true;
    }
    // A program path that names nothing on disk falls through to here, so a chosen file can still
    // answer.
    if (project.local_exe) return platform::is_file(fs::path(*project.local_exe));
    if (project.archive_exe) return false;
    const fs::path build_folder = workspace.target_dir(project.repo);
    return build_installed ? build_installed(build_folder) : records::project_installed(build_folder);
}

bool project_installed_cached(const jobs::InstalledCache& cache, const workspace::Workspace& workspace,
                              const records::Project& project, const BuildFolderInstalled& build_installed) {
    auto held = cache->lock();
    if (!held) return project_installed_now(workspace, project, build_installed);
    auto& answers = **held;
    const auto now = platform::clock().steady_now();
    if (const auto found = answers.find(project.repo); found != answers.end()) {
        // Stored at 10.0 s, an answer is 1.9 s old at 11.9 and still given; at 12.0 its age is no
        // longer below the limit.
        const std::chrono::duration<double> age =
            now > found->second.at ? now - found->second.at : std::chrono::duration<double>(0.0);
        if (age < answer_life) return found->second.installed;
    }
    const bool installed = project_installed_now(workspace, project, build_installed);
    // The time was read before the checks, so a slow check uses up part of the answer's life.
    answers[project.repo] = jobs::InstalledAnswer{now, installed};
    return installed;
}

}  // namespace kelvoranth::status
