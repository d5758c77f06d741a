/*
 * Runs the git commands that fetch an add-on's source and put its patches on a branch of a
 * project's clone. The source is first held at its pinned commit by checkout_detached; apply_addon
 * then takes that folder and reads the patch files from it. In the project's clone the checks and
 * the reading of the patch list come before the first command that changes anything, so a refusal
 * there leaves the clone as it was. After that the branch is either checked out again or built
 * from the series. Results travel back as an Applied record or as an error text for the player.
 */
#include "install/addons/addon_git.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "install/git_access.h"
#include "install/install_lists.h"
#include "platform/utf8_text.h"

namespace kelvoranth::addons {
namespace {

constexpr std::string_view committer_name = "Kelvoranth";
// A fixed address of this machine: these commits are the launcher's own.
constexpr std::string_view committer_email = "kelvoranth@localhost";

constexpr std::string_view uncommitted_sentence =
    "The project has uncommitted changes. Save or discard them before turning on an add-on.";
constexpr std::string_view does_not_apply = "The add-on's patches do not apply to this project, so nothing was changed.";

using GitAnswer = std::expected<std::string, std::string>;

// Appends to the arguments git_command already set, so those come before the subcommand. A
// `folder` of none sets no working directory, which the clone needs because its target does not
// exist yet.
platform::Command git_for(const AddonGit& git, const std::optional<fs::path>& folder, std::vector<std::string> args) {
    platform::Command command = install::git_command(git.tools, git.access);
    command.args.insert(command.args.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    command.working_dir = folder;
    // No credential prompt may hold the launcher while the state is locked.
    command.set_env("GIT_TERMINAL_PROMPT", "0");
    return command;
}

GitAnswer run_local(const AddonGit& git, const fs::path& folder, std::vector<std::string> args) {
    return install::run_git_output(git_for(git, folder, std::move(args)), git.local_limit);
}

GitAnswer run_network(const AddonGit& git, const std::optional<fs::path>& folder, std::vector<std::string> args) {
    return install::run_git_output(git_for(git, folder, std::move(args)), git.network_limit);
}

std::string path_text(const fs::path& path) { return platform::path_display_text(path); }

// Whether `inner` stays inside `outer` once links are followed: a patch
// folder that is a link out of the source is no folder of the source.
bool stays_inside(const fs::path& inner, const fs::path& outer) {
    std::error_code error;
    const fs::path real_inner = fs::weakly_canonical(inner, error);
    if (error) return false;
    const fs::path real_outer = fs::weakly_canonical(outer, error);
    if (error) return false;
    // Compares whole path components, not characters: /a/src/patches uses up all of /a/src and is
    // inside, while /a/src2 differs at the second component and is not. The folder itself counts
    // as inside.
    const auto [outer_end, inner_at] =
        std::mismatch(real_outer.begin(), real_outer.end(), real_inner.begin(), real_inner.end());
    return outer_end == real_outer.end();
}

// The ".patch" files of the source's patch folder, absolute, in name order.
std::expected<std::vector<fs::path>, std::string> patch_series(const fs::path& source, const Patches& patches) {
    // Made absolute because `git am` later runs with the project's clone as its working directory,
    // where a relative path would point somewhere else.
    const fs::path folder = fs::absolute(source) / platform::path_from_utf8(patches.dir);
    std::error_code error;
    // The listing is not read; opening it gives the system's reason when the folder is missing or
    // cannot be opened, for the message below.
    const fs::directory_iterator listing(folder, error);
    if (!error && !stays_inside(folder, source)) error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        return std::unexpected(fmt::format("the add-on has no patch folder {}: {}", path_text(folder), error.message()));
    std::vector<fs::path> files = install::files_with_extension(folder, "patch");
    if (files.empty()) return std::unexpected(std::string("the add-on has no .patch files"));
    // Names compare as text and the patches are applied in this order, so numbers need equal
    // width: 0002 comes before 0010, but 10 comes before 2.
    std::ranges::sort(files);
    return files;
}

std::expected<records::Applied, std::string> reuse_branch(const fs::path& clone, const AddonGit& git,
                                                          records::Applied applied) {
    // Counts the commits that the branch has and the clone's original position lacks. "3" means
    // there is work to reuse; "0" means the branch adds nothing, and checking it out would report
    // the add-on as on without its patches.
    const auto beyond = run_local(git, clone, {"rev-list", "--count", applied.original + ".." + applied.branch});
    if (!beyond) return std::unexpected(beyond.error());
    if (*beyond == "0")
        return std::unexpected(
            fmt::format("The branch {} exists without the add-on's commits. Delete it, then turn the add-on on again.",
                        applied.branch));
    if (auto checkout = run_local(git, clone, {"checkout", "--quiet", applied.branch}); !checkout)
        return std::unexpected(checkout.error());
    return applied;
}

std::expected<records::Applied, std::string> apply_series(const fs::path& clone, const Addon& addon,
                                                          const std::vector<fs::path>& series, const AddonGit& git,
                                                          records::Applied applied) {
    // The new branch starts at the clone's current commit, which apply_addon has just recorded as
    // `original`.
    if (auto branch = run_local(git, clone, {"checkout", "--quiet", "-b", applied.branch}); !branch)
        return std::unexpected(branch.error());
    // The -c settings must come before the subcommand, as git reads them as its own options. They
    // name the committer; `git am` takes each author from the patch itself.
    std::vector<std::string> args{"-c",     fmt::format("user.name={}", committer_name),
                                  "-c",     fmt::format("user.email={}", committer_email),
                                  "am",     "--3way",
                                  "--quiet"};
    // All patches go into a single `am`, so one abort covers the whole series.
    for (const fs::path& patch : series) args.push_back(patch.string());
    platform::Command am = git_for(git, clone, std::move(args));
    // The player's environment would outrank the two settings above.
    am.set_env("GIT_COMMITTER_NAME", std::string(committer_name));
    am.set_env("GIT_COMMITTER_EMAIL", std::string(committer_email));
    const GitAnswer applying = install::run_git_output(std::move(am), git.local_limit);
    // The steps below run only after a failure, and their order matters: the unfinished `am` is
    // ended first, then the original is checked out, and only then is the branch deleted, since
    // git does not delete a branch that is checked out. `applying` still holds the error of the
    // `am` itself for the message.
    if (applying) return applied;

    (void)run_local(git, clone, {"am", "--abort"});
    (void)run_local(git, clone, {"checkout", "--quiet", applied.original});
    (void)run_local(git, clone, {"branch", "-D", applied.branch});
    if (addon.guide)
        return std::unexpected(fmt::format("{} To port them by hand, read {} in {}. Git said: {}", does_not_apply,
                                           *addon.guide, addon.source.repo, applying.error()));
    return std::unexpected(fmt::format("{} Git said: {}", does_not_apply, applying.error()));
}

}  // namespace

std::string addon_branch(std::string_view id) { return fmt::format("kelvoranth/{}", id); }

std::expected<fs::path, std::string> checkout_detached(const Addon& addon, const fs::path& folder, const AddonGit& git) {
    const std::string& repo = addon.source.repo;
    // The address is admitted before any git command gets to see it.
    if (auto admitted = install::admit_remote(repo, git.access.allow_file); !admitted)
        return std::unexpected(admitted.error());
    std::error_code error;
    if (!fs::is_directory(folder / ".git", error)) {
        const fs::path parent = folder.parent_path();
        // create_directories returns false for a folder that already exists, so the error code
        // decides, not the result.
        if (fs::create_directories(parent, error); error)
            return std::unexpected(fmt::format("could not create {}: {}", path_text(parent), error.message()));
        // The "--" ends the options, so the address cannot be read as one.
        if (auto cloned = run_network(git, std::nullopt, {"clone", "--quiet", "--", repo, folder.string()}); !cloned)
            return std::unexpected(fmt::format("Could not download {}: {}", repo, cloned.error()));
    }
    // Also run on a clone kept from earlier, which may lack a commit the add-on has been pinned to
    // since. The checkout below is a local command and finds only what has been fetched.
    if (auto fetched = run_network(git, folder, {"fetch", "--quiet", "origin"}); !fetched)
        return std::unexpected(fmt::format("Could not update {}: {}", repo, fetched.error()));
    // The ref is 7 to 40 hex digits (the reader checked), so never an option.
    if (auto checkout = run_local(git, folder, {"checkout", "--quiet", "--detach", addon.source.ref}); !checkout)
        return std::unexpected(fmt::format("{} has no commit {}: {}", repo, addon.source.ref, checkout.error()));
    return folder;
}

std::expected<records::Applied, std::string> apply_addon(const fs::path& clone, const Addon& addon,
                                                         const fs::path& source, const AddonGit& git) {
    const auto dirty = install::git_has_uncommitted_changes(git.tools, git.access, clone, git.local_limit);
    if (!dirty) return std::unexpected(dirty.error());
    if (*dirty) return std::unexpected(std::string(uncommitted_sentence));
    auto original = install::git_head(git.tools, git.access, clone, git.local_limit);
    if (!original) return std::unexpected(original.error());

    records::Applied applied;
    applied.original = std::move(*original);
    // Without patches the record holds just `original`; its branch stays empty and the clone is
    // not touched.
    if (!addon.patches) return applied;

    // Read before the branch is looked up, so a source without usable patches is an error even
    // when the branch already exists.
    auto series = patch_series(source, *addon.patches);
    if (!series) return std::unexpected(std::move(series.error()));
    applied.branch = addon_branch(addon.id);
    // The exit status is the answer here, the output is not used. The full "refs/heads/" name
    // keeps a tag or remote branch of the same name from matching.
    if (run_local(git, clone, {"rev-parse", "--verify", "--quiet", "refs/heads/" + applied.branch}))
        return reuse_branch(clone, git, std::move(applied));
    return apply_series(clone, addon, *series, git, std::move(applied));
}

}  // namespace kelvoranth::addons
