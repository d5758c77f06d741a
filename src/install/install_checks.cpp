// Before the build: whether the launcher can build the clone at all. After a
// good build: the checks of the new program and the record of its source.
#include "install/buildability.h"
#include "install/cargo_project.h"
#include "install/git_access.h"
#include "install/git_links.h"
#include "install/git_quiet.h"
#include "install/install_helpers.h"
#include "install/install_run.h"
#include "launcher/activity/build_activity.h"
#include "launcher/links/installed_program.h"

namespace kelvoranth::install {

std::expected<std::optional<std::string>, std::string> check_buildable(const InstallRun& run) {
    if (is_unbuilt_archive_import(run.project)) return std::nullopt;
    std::optional<std::string> reason = unbuildable_reason(run.clone);
    if (!reason) return std::nullopt;
    run.log("The launcher cannot build this project: " + *reason + ".");
    // The maker's release would be the way out; looking at it is not part of
    // this build, which the log says before the job goes on.
    const std::string release_error(release_installs_unavailable);
    run.log("Could not look at its release: " + release_error);
    if (!find_cargo_manifest(run.clone)) return std::unexpected(std::string(found_program_unavailable));
    if (reason->find("Tauri app") != std::string::npos)
        return std::unexpected("The launcher cannot build this project (" + *reason +
                               "), and its GitHub release could not be read: " + release_error +
                               ". Press Install again in a few minutes.");
    return reason;
}

void finish_good_build(const InstallRun& run) {
    auto program = links::installed_program(run.project, run.workspace);
    const std::optional<fs::path> found = program ? std::optional<fs::path>(*program) : std::nullopt;
    if (keep_dir_if_program_found(found, run.project, run.build)) run.log(known_problems_unavailable);

    std::optional<std::string> built_from;
    if (is_unbuilt_archive_import(run.project)) {
        built_from = "source";
    } else if (auto head = run_git_in(*run.tools.state, clone_access(run.tools, run.clone), run.clone,
                                      {"rev-parse", "HEAD"})) {
        built_from = std::move(*head);
    }
    // Without a commit the old record stays; the build itself is good.
    if (!built_from) return;
    auto recorded = kept_build::write_file_or_message(run.build / "built-from.txt", *built_from);
    if (recorded) recorded = activity::record_build(run.build, run.context.update);
    if (!recorded) run.log("Could not record the update: " + recorded.error());
}

}  // namespace kelvoranth::install
