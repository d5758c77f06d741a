#pragma once
// install/git_quiet.h: git questions whose answer is read, not shown: the
// output is captured and never logged. Any thread; each call blocks until
// git ends, or until `limit` passes (callers that hold the state lock pass
// `state_lock_time_limit`).

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/tools.h"
#include "launcher/links/links.h"
#include "platform/command.h"
#include "records/found_tools.h"
#include "records/project.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

using QuietLimit = std::optional<std::chrono::nanoseconds>;

// Git's standard output, read as UTF-8 and trimmed; on failure its trimmed
// standard error, else "git ended with " and the exit status, or "could not
// run git: " and the system's reason.
[[nodiscard]] std::expected<std::string, std::string> run_git_output(platform::Command command, QuietLimit limit = {});
// `git_command` with `args` appended (at least one), run in `folder`.
[[nodiscard]] std::expected<std::string, std::string> run_git_in(const records::ToolState& state,
                                                                 const GitAccess& access, const fs::path& folder,
                                                                 std::vector<std::string> args, QuietLimit limit = {});
// The checked-out branch's name, or the commit id when HEAD is detached.
[[nodiscard]] std::expected<std::string, std::string> git_head(const records::ToolState& state, const GitAccess& access,
                                                               const fs::path& folder, QuietLimit limit = {});
// True when tracked files differ from the last commit; untracked files do
// not count.
[[nodiscard]] std::expected<bool, std::string> git_has_uncommitted_changes(
    const records::ToolState& state, const GitAccess& access, const fs::path& folder, QuietLimit limit = {});
// The full commit id the project's branch (else the remote's HEAD) points at
// on its clone address; none on any failure, an address git may not be
// pointed at and a branch name git would not accept included.
[[nodiscard]] std::optional<std::string> git_remote_head(
    const records::ToolState& state, const records::Project& project, bool allow_file, QuietLimit limit = {},
    const links::KnownHosts& hosts = links::default_hosts());

// Whether git reaches a repository at `address` (admitted first, as a clone
// address is): asks for its HEAD and reads nothing else. On failure, the
// first line git gave as its reason (a refused connection, a path that is no
// repository), else the sentence of `run_git_output`.
[[nodiscard]] std::expected<void, std::string> git_reach(const records::ToolState& state, std::string_view address,
                                                         bool allow_file, QuietLimit limit = {});

}  // namespace kelvoranth::install
