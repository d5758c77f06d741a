#pragma once
// install/git_network.h: the git steps of the install and update job that
// reach the network: clone, fetch and submodules, each run through the job's
// runner (git's output lands in the job log) and tried up to three times
// after passing network faults; the two readers of git's error lines that
// decide between retrying and giving up; the narrowing of a clone to one
// folder. Job thread: every step blocks it, waits included; the job's lock
// is held only for short moments, never while git runs or the step waits.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.h"
#include "install/tools.h"
#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "records/project.h"
#include "runner/runner.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

enum class RepositoryGone { TakenDown, Unavailable };

// A legal take-down in any line outranks "not found" or "forbidden" in an
// earlier one; none for lines that say neither.
[[nodiscard]] std::optional<RepositoryGone> classify_repository_gone(std::span<const std::string> lines);
// Lines that name a fault worth another try: a busy server (5xx, 429), a
// dropped or timed-out connection, a name that did not resolve.
[[nodiscard]] bool is_transient_network_error(std::span<const std::string> lines);
// The sentence for a gone repository; a take-down also marks the job's
// repository as taken down.
[[nodiscard]] std::string repository_gone_message(Guarded<jobs::Job>& job, RepositoryGone gone);

// One attempt: the runner's result and the lines it added to the job log
// (counted through the log's dropped lines, so a log trimmed meanwhile
// still gives the right ones).
struct GitStepOutcome {
    runner::RunOutcome result;
    std::vector<std::string> lines;
};
[[nodiscard]] GitStepOutcome retry_git_step(const JobTools& tools, const platform::Command& command);

// A first install: a shallow clone of `address` into `clone` ("--sparse"
// when the project's link names a sub-folder, its branch when it has one).
// Between tries a half-made `clone` is removed, unless it `existed_before`.
[[nodiscard]] std::expected<void, std::string> clone_with_retries(const JobTools& tools, const records::Project& project,
                                                                  std::string_view address, const fs::path& clone,
                                                                  bool existed_before);
// An update: a shallow fetch of `ref` from `remote` ("origin", or the
// listing's mirror) into `clone`; the caller then resets to FETCH_HEAD.
[[nodiscard]] std::expected<void, std::string> fetch_with_retries(const JobTools& tools, std::string_view remote,
                                                                  std::string_view ref, const fs::path& clone);
// The clone's submodules, shallow and recursive, as a step of the job; a
// clone without ".gitmodules" succeeds at once with no step.
[[nodiscard]] std::expected<void, std::string> update_submodules(const JobTools& tools, const fs::path& clone);
// Narrows the clone's checkout to `keep` (tried once; git's own failure).
[[nodiscard]] std::expected<void, std::string> sparse_checkout_set(const JobTools& tools, const fs::path& clone,
                                                                   std::string_view keep);

}  // namespace kelvoranth::install
