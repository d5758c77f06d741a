// The project's files onto the disk: the clone brought up to date with the
// player's edits saved first, or a new clone; then the one version folder
// for this PC's graphics card.
#include <system_error>

#include "install/buildability.h"
#include "install/cargo_project.h"
#include "install/git_access.h"
#include "install/git_links.h"
#include "install/git_locks.h"
#include "install/git_network.h"
#include "install/install_helpers.h"
#include "install/install_run.h"
#include "install/saved_changes.h"
#include "launcher/workspace/folder_removal.h"
#include "platform/file_tests.h"
#include "runner/runner.h"

namespace kelvoranth::install {
namespace {

bool exists_at_all(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

jobs::Outcome narrow_to_link_folder(const InstallRun& run) {
    if (const std::optional<std::string> folder = link_branch(run.project.repo))
        return sparse_checkout_set(run.tools, run.clone, *folder);
    return {};
}

// Before the reset throws the player's edits away they go into a patch; an
// edit that cannot be saved stops the update with the clone untouched.
jobs::Outcome save_player_edits(const InstallRun& run) {
    const fs::path patches = run.data / "patches";
    auto saved = save_local_changes(run.tools, run.clone, patches, run.project.repo);
    if (!saved)
        return std::unexpected(
            "The update stopped before the project folder was changed, because your uncommitted "
            "changes could not be saved to " +
            patches.string() + ": " + saved.error());
    if (!*saved) return {};
    run.log("Your uncommitted changes were saved to " + (*saved)->file.string() + " before the update.");
    for (const UnreadableFile& file : (*saved)->unreadable)
        run.log("Could not read " + file.path + ", so its changes are not in the patch (" + file.reason +
                "). Antivirus or another program may be holding it.");
    if (auto pruned = prune_old_patches(patches, run.project.repo); !pruned)
        run.log("Could not remove old patch files: " + pruned.error());
    return {};
}

jobs::Outcome update_clone(const InstallRun& run) {
    if (auto stepped = run.step("Downloading the new version"); !stepped) return stepped;
    const std::string remote = run.project.listing.mirror.value_or(install_closure_b());
    const std::string ref = run.project.branch.value_or(install_closure_a());
    if (auto fetched = fetch_with_retries(run.tools, remote, ref, run.clone); !fetched) return fetched;
    if (auto narrowed = narrow_to_link_folder(run); !narrowed) return narrowed;
    if (auto saved = save_player_edits(run); !saved) return saved;

    platform::Command reset = git_command(*run.tools.state, clone_access(run.tools, run.clone));
    for (const char* arg : {"reset", "--hard", "FETCH_HEAD"}) reset.args.emplace_back(arg);
    reset.working_dir = run.clone;
    if (auto done = runner::run_logged(run.tools.target, reset); !done) return done;
    return update_submodules(run.tools, run.clone);
}

jobs::Outcome new_clone(const InstallRun& run) {
    if (auto stepped = run.step("Downloading the project"); !stepped) return stepped;
    // A folder left without ".git" (an interrupted clone, a failed import)
    // would make every later clone fail: it goes first.
    if (exists_at_all(run.clone)) {
        auto removed = workspace::remove_folder_retrying(run.clone, [&run](std::string_view line) { run.log(line); });
        if (!removed) return removed;
    }
    if (auto cloned = clone_with_retries(run.tools, run.project, project_clone_url(run.project), run.clone, false);
        !cloned)
        return cloned;
    if (auto narrowed = narrow_to_link_folder(run); !narrowed) return narrowed;
    return update_submodules(run.tools, run.clone);
}

// A repository with one Cargo project per graphics card maker and none at
// its top builds the one for this PC's card.
jobs::Outcome choose_maker_folder(const InstallRun& run) {
    if (link_names_subfolder(run.project.repo)) return {};
    if (!platform::is_real_folder(run.clone / ".git") || platform::is_file(run.clone / "Cargo.toml")) return {};
    auto folders = nested_cargo_projects(run.clone);
    if (!folders) return std::unexpected(std::move(folders.error()));
    if (folders->size() < 2) return {};
    std::vector<std::string> names;
    for (const fs::path& folder : *folders) names.push_back(folder.filename().string());
    auto chosen = choose_version_folder(names, gpu_maker_of(run.context.settings.gpu_vendor));
    if (!chosen) return std::unexpected(std::move(chosen.error()));
    run.log("This repo has a version for each graphics card maker; building " + *chosen + " for this PC's card.");
    return sparse_checkout_set(run.tools, run.clone, *chosen);
}

}  // namespace

jobs::Outcome fetch_project_files(const InstallRun& run) {
    if (is_unbuilt_archive_import(run.project)) {
        if (platform::is_real_folder(run.clone)) return {};
        return std::unexpected(std::string("the imported source folder is missing; import the ZIP again"));
    }
    // Before any git command: a git killed with an earlier launcher leaves
    // its lock files, and one still running in the clone must not be raced.
    if (exists_at_all(run.clone))
        if (auto cleared = clear_stale_git_locks(run.clone, [&run](std::string_view line) { run.log(line); }); !cleared)
            return cleared;
    jobs::Outcome fetched = platform::is_real_folder(run.clone / ".git") ? update_clone(run) : new_clone(run);
    if (!fetched) return fetched;
    return choose_maker_folder(run);
}

}  // namespace kelvoranth::install
