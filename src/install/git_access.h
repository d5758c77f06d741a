#pragma once
// install/git_access.h: what a git step may reach and trust. The folders git
// works in although another user may own them (a clone and the submodules
// its ".gitmodules" names inside it, never every folder), and the checks
// every outside value passes before it reaches git: remotes are clone links
// with a host that cannot read as an option, branch names follow git's
// ref-name rules. Any thread; reads files only.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "install/tools.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// safe.directory: the clone's canonical folder, then <clone>/<path> for each
// submodule path of its ".gitmodules" that stays inside the clone;
// file:// remotes only under the test hook.
[[nodiscard]] GitAccess clone_access(const JobTools& tools, const fs::path& clone);

// The "path = ..." values of a ".gitmodules" text, in order, unchecked.
[[nodiscard]] std::vector<std::string> gitmodules_paths(std::string_view text);

// An address git may clone or fetch from: a clone link (file:// only when
// `allow_file`). Fails with the sentence that asks for a clone link.
[[nodiscard]] std::expected<void, std::string> admit_remote(std::string_view address, bool allow_file);
// A branch (or "HEAD") git reads as a name, never as an option.
[[nodiscard]] std::expected<void, std::string> admit_branch(std::string_view branch);

}  // namespace kelvoranth::install
