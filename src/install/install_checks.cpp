// Before the build: whether the launcher can build the clone at all. After a
// good build: the checks of the new program and the record of its source.
#include <fmt/format.h>

#include <system_error>

#include "install/buildability.h"
#include "install/cargo_project.h"
#include "install/download_install.h"
#include "install/git_access.h"
#include "install/git_head_files.h"
#include "install/git_links.h"
#include "install/git_quiet.h"
#include "install/install_helpers.h"
#include "install/install_run.h"
#include "install/project_program.h"
#include "install/release_install.h"
#include "launcher/activity/build_activity.h"
#include "launcher/jobs/services.h"
#include "launcher/links/installed_program.h"

namespace kelvoranth::install {
namespace {

constexpr std::string_view empty_repository_sentence =
    "The project's repository is empty: its maker has not put any files in it yet.";
constexpr std::string_view nothing_to_install_template =
    "The launcher cannot build this project: {}. Its GitHub release has no download for this PC either, and its "
    "files have no program for this PC.";
// A link the code host lists no releases for has no release to speak of.
constexpr std::string_view no_program_template =
    "The launcher cannot build this project: {}, and its files have no program for this PC.";
constexpr std::string_view cannot_build_template = "The launcher cannot build this project: {}.";

// git clones an empty repository without complaint (a warning on its
// output): the clone then has no commit and no file beside .git.
bool is_empty_clone(const InstallRun& run) {
    std::error_code ec;
    for (fs::directory_iterator it(run.clone, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename() != ".git") return false;
    // A folder that could not be read to its end is not called empty; the reason it cannot be
    // built is reported instead.
    if (ec) return false;
    // HEAD resolves only once there is a commit, so a repository whose last commit removed every
    // file is not taken for an empty one. Git is asked only when nothing lies beside .git.
    return !run_git_in(*run.tools.state, clone_access(run.tools, run.clone), run.clone,
                       {"rev-parse", "--verify", "--quiet", "HEAD"});
}

// HEAD's commit, from the repository's files when they settle it, else from git.
std::expected<std::string, std::string> head_commit(const InstallRun& run) {
    // Built before the files are read because its environment is handed to the reader; the same
    // command then runs if the files do not settle the commit.
    platform::Command git = git_command(*run.tools.state, clone_access(run.tools, run.clone));
    if (std::optional<std::string> read = head_commit_from_files(run.clone, git.env())) return std::move(*read);
    git.args.emplace_back("rev-parse");
    git.args.emplace_back("HEAD");
    git.working_dir = run.clone;
    return run_git_output(std::move(git));
}

}  // namespace

// An error ends the job, and installed_otherwise ends it as done. Any other result lets the build
// go ahead, even with a reason: install_job reads that reason after a failed build, so as not to
// look for a release a second time.
std::expected<BuildCheck, std::string> check_buildable(const InstallRun& run) {
    if (is_unbuilt_archive_import(run.project)) return BuildCheck{};
    std::optional<std::string> reason = unbuildable_reason(run.clone);
    if (!reason) return BuildCheck{};
    // Asked before the reason is logged, so an empty repository gets its own sentence and no
    // search for a release.
    if (is_empty_clone(run)) return std::unexpected(std::string(empty_repository_sentence));
    run.log(fmt::format(cannot_build_template, *reason));

    // The maker's release is the way out when it has a download for this PC.
    auto found = find_release_for_pc(run);
    // Two layers: found itself fails when the release could not be looked at, and holds nothing
    // when there is no download for this PC. A download that is there but fails to install ends
    // the job; the repository's own program is not tried after it.
    if (found && *found) {
        if (auto installed = install_release(run, **found); !installed) return std::unexpected(installed.error());
        return BuildCheck{.reason = std::nullopt, .installed_otherwise = true};
    }
    if (!found) run.log("Could not look at its release: " + found.error());

    // Without a Cargo manifest there is nothing to build, so a program among the clone's files is
    // the last way left.
    if (!find_cargo_manifest(run.clone)) {
        const std::optional<fs::path> program = choose_repo_program(run.project, run.clone);
        if (!program)
            return std::unexpected(has_code_host_releases(run.project.repo, *run.net)
                                       ? fmt::format(nothing_to_install_template, *reason)
                                       : fmt::format(no_program_template, *reason));
        // Reads the commit only when called, and gives an empty text when it cannot be read. It
        // holds run by reference, so it must not outlive this call.
        const CommitReader commit = [&run] { return head_commit(run).value_or(std::string()); };
        if (auto installed = install_repo_program(*run.context.job, run.context.changed, run.project, run.context.update,
                                                  run.clone, run.build, *program, commit, *run.context.services->help);
            !installed)
            return std::unexpected(installed.error());
        return BuildCheck{.reason = std::nullopt, .installed_otherwise = true};
    }
    // The match is on wording: tauri_app_hint writes "it is a Tauri app whose web front end", and
    // a change to that phrase has to be made here too.
    if (reason->find("Tauri app") != std::string::npos) {
        if (!has_code_host_releases(run.project.repo, *run.net))
            return std::unexpected(fmt::format(cannot_build_template, *reason));
        // A usable release has already returned above, so a good found means the lookup worked and
        // had nothing for this PC. Only past this branch does found.error() exist.
        if (found)
            return std::unexpected("The launcher cannot build this project (" + *reason +
                                   "), and its GitHub release has no download for this PC.");
        return std::unexpected("The launcher cannot build this project (" + *reason +
                               "), and its GitHub release could not be read: " + found.error() +
                               ". Press Install again in a few minutes.");
    }
    return BuildCheck{.reason = std::move(reason)};
}

// The text written to "built-from.txt" and later compared with it by rebuilds_installed_source, so
// the same source must give the same text each time. A download's label comes first, since its
// source did not come from a fetch; none means the commit could not be read.
std::optional<std::string> built_from_text(const InstallRun& run) {
    if (run.source_label) return *run.source_label;
    if (is_unbuilt_archive_import(run.project)) return "source";
    auto head = head_commit(run);
    if (!head) return std::nullopt;
    return std::move(*head);
}

void finish_good_build(const InstallRun& run) {
    auto program = links::installed_program(run.project, run.workspace);
    const std::optional<fs::path> found = program ? std::optional<fs::path>(*program) : std::nullopt;
    // Gives a program only when found holds one, which makes *found below valid.
    if (keep_dir_if_program_found(found, run.project, run.build)) {
        if (const auto& check = run.context.services->check_new_build)
            check(run.context, *found);
        else
            run.log(known_problems_unavailable);
    }

    const std::optional<std::string> built_from = built_from_text(run);
    // Without a commit the old record stays; the build itself is good.
    if (!built_from) return;
    auto recorded = kept_build::write_file_or_message(run.build / "built-from.txt", *built_from);
    // The build is recorded only once its source text is on disk. A failure of either is just
    // logged, so it does not turn a good build into a failed job.
    if (recorded) recorded = activity::record_build(run.build, run.context.update);
    if (!recorded) run.log("Could not record the update: " + recorded.error());
}

}  // namespace kelvoranth::install
