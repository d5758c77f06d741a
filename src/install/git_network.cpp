/*
 * Runs the git commands that fill or refresh a clone, and decides from the lines each run added to
 * the job log whether to try again. Clone, fetch and submodules build their arguments once and
 * pass a command maker to one shared retry loop, which runs it and sorts the failure into gone,
 * drive full, passing or final. Remote addresses and branch names are checked before git is
 * started with them. Narrowing the checkout uses the same command builder but skips the loop.
 */
#include "install/git_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <system_error>

#include "install/build_errors.h"
#include "install/git_access.h"
#include "install/git_links.h"
#include "install/toolchain_probe.h"
#include "launcher/jobs/job_steps.h"
#include "platform/clock.h"

namespace kelvoranth::install {
namespace {

using namespace std::chrono_literals;

// retry_waits is sized from this, one wait fewer than the attempts. A higher count needs another
// wait in the list, or the missing one is zero seconds.
constexpr int attempts = 3;
// The waits before the second and the third attempt.
constexpr std::array<std::chrono::seconds, attempts - 1> retry_waits{3s, 10s};

// The shared rule of the network steps: a gone repository and a fault that
// is not the network's end the step at once; a network fault is tried again
// after a wait, up to three attempts in all.
std::expected<void, std::string> run_with_retries(const JobTools& tools,
                                                  const std::function<platform::Command()>& make_command,
                                                  const std::function<void()>& before_wait = {}) {
    Guarded<jobs::Job>& job = *tools.target.job;
    for (int attempt = 1;; ++attempt) {
        GitStepOutcome outcome = retry_git_step(tools, make_command());
        if (outcome.result) return {};
        // The order of these tests matters, as one failed run can print several of the phrases.
        // Gone and drive full come before the network test, because a lost repository or a full
        // drive can also bring "early eof" or "rpc failed" and would otherwise be retried for
        // nothing.
        if (const auto gone = classify_repository_gone(outcome.lines))
            return std::unexpected(repository_gone_message(job, *gone));
        // A full drive stays full: no retry, and the build's own sentence
        // instead of git's words.
        if (is_disk_full_message(outcome.result.error()) ||
            std::ranges::any_of(outcome.lines, [](const std::string& line) { return is_disk_full_message(line); }))
            return std::unexpected(std::string(drive_full_message()));
        if (!is_transient_network_error(outcome.lines)) return std::unexpected(std::move(outcome.result.error()));
        // This must come before the wait is looked up: attempt 3 would read index 2 of a two-entry
        // array.
        if (attempt == attempts)
            return std::unexpected(fmt::format(
                "The download failed {} times because the server or the network did not answer ({}). Check the "
                "internet connection, or try again in a few minutes: the site may be busy.",
                attempts, outcome.result.error()));
        // Attempt 1 takes index 0 and waits 3 s, attempt 2 takes index 1 and waits 10 s, so the
        // waits add at most 13 s to a step.
        const std::chrono::seconds wait = retry_waits[static_cast<std::size_t>(attempt - 1)];
        (void)jobs::append_job_line_and_signal(
            job, tools.target.changed,
            fmt::format("The download failed on a network error; trying again in {} s (try {} of {}).", wait.count(),
                        attempt + 1, attempts));
        // Runs only when another attempt follows. After the last failure, or one that is not
        // retried, whatever git left in the folder is still there for the caller.
        if (before_wait) before_wait();
        platform::clock().sleep_for(wait);
    }
}

platform::Command git_with(const JobTools& tools, const GitAccess& access, std::vector<std::string> args,
                           std::optional<fs::path> folder) {
    platform::Command command = git_command(*tools.state, access);
    // The arguments go after those git_command has already put in, so git's general options stay
    // ahead of the subcommand. `args` is taken by value, which leaves the caller's list whole for
    // the next attempt.
    for (std::string& arg : args) command.args.push_back(std::move(arg));
    command.working_dir = std::move(folder);
    return command;
}

}  // namespace

GitStepOutcome retry_git_step(const JobTools& tools, const platform::Command& command) {
    Guarded<jobs::Job>& job = *tools.target.job;
    // Noted before the run, so that errors from an earlier attempt or step are not read as this
    // one's.
    const std::uint64_t noted = jobs::log_position(job).value_or(0);
    runner::RunOutcome result = runner::run_logged(tools.target, command);
    return {std::move(result), jobs::lines_since(job, noted)};
}

std::expected<void, std::string> clone_with_retries(const JobTools& tools, const records::Project& project,
                                                    std::string_view address, const fs::path& clone,
                                                    bool existed_before) {
    if (auto admitted = admit_remote(address, tools.allow_file_remotes); !admitted) return admitted;
    if (project.branch)
        if (auto admitted = admit_branch(*project.branch); !admitted) return admitted;
    std::vector<std::string> args{"clone", "--depth", "1"};
    if (link_branch(project.repo)) args.emplace_back("--sparse");
    if (project.branch) args.insert(args.end(), {"--branch", *project.branch});
    // "--" ends the options, so an address or path starting with "-" is not read as one. A project
    // with a sub-folder link and branch "main" gives: clone --depth 1 --sparse --branch main --
    // address folder.
    args.insert(args.end(), {"--", std::string(address), clone.string()});
    const GitAccess access = clone_access(tools, clone);
    // git refuses to clone into a folder that is not empty, so leftovers would turn a passing
    // network fault into a final failure on the next attempt. A folder that was there before the
    // job is kept, as its contents are not this step's to delete. A failed removal is ignored, and
    // the next clone then reports the problem.
    const auto remove_half_made_clone = [&] {
        if (existed_before) return;
        std::error_code ignored;
        fs::remove_all(clone, ignored);
    };
    return run_with_retries(
        tools, [&] { return git_with(tools, access, args, std::nullopt); }, remove_half_made_clone);
}

std::expected<void, std::string> fetch_with_retries(const JobTools& tools, std::string_view remote,
                                                    std::string_view ref, const fs::path& clone) {
    // "origin" is a name git looks up in the clone's config, not an address, so the address check
    // does not apply to it.
    if (remote != "origin")
        if (auto admitted = admit_remote(remote, tools.allow_file_remotes); !admitted) return admitted;
    if (auto admitted = admit_branch(ref); !admitted) return admitted;
    const GitAccess access = clone_access(tools, clone);
    const std::vector<std::string> args{"fetch", "--depth", "1", "--", std::string(remote), std::string(ref)};
    // Needs no clean-up between attempts, unlike a clone: the repository is already there and the
    // next fetch runs in it again.
    return run_with_retries(tools, [&] { return git_with(tools, access, args, clone); });
}

std::expected<void, std::string> update_submodules(const JobTools& tools, const fs::path& clone) {
    std::error_code error;
    // An error while looking counts as no ".gitmodules", so the step is then skipped without a
    // failure.
    if (!fs::is_regular_file(clone / ".gitmodules", error)) return {};
    if (auto step = jobs::set_job_step(*tools.target.job, tools.target.changed, "Downloading the project's submodules");
        !step)
        return std::unexpected(std::move(step.error().message));
    const GitAccess access = clone_access(tools, clone);
    const std::vector<std::string> args{"submodule", "update", "--init", "--recursive", "--depth", "1"};
    return run_with_retries(tools, [&] { return git_with(tools, access, args, clone); });
}

std::expected<void, std::string> sparse_checkout_set(const JobTools& tools, const fs::path& clone,
                                                     std::string_view keep) {
    const GitAccess access = clone_access(tools, clone);
    // Goes straight to the runner, so the log lines are not sorted and a failure comes back in the
    // runner's own words.
    return runner::run_logged(tools.target,
                              git_with(tools, access, {"sparse-checkout", "set", "--", std::string(keep)}, clone));
}

}  // namespace kelvoranth::install
