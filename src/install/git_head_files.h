#pragma once
// install/git_head_files.h: the commit a clone's HEAD names, read from the
// repository's own files instead of asking git. Any thread; reads files only.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/command.h"

namespace kelvoranth::install {

// The full commit id (lower-case hex) that `git rev-parse HEAD` would print
// in `clone`, or none whenever the files alone do not settle it as git
// would: no repository right there, a variable that moves git's repository
// or its refs in the environment git would run with (this process's, changed
// by `git_env`), a
// repository format other than the classic files with SHA-1 ids, a link, a
// per-worktree ref, a ref that is missing or reads oddly. The caller asks git
// then, so a none is never an answer of its own.
[[nodiscard]] std::optional<std::string> head_commit_from_files(const std::filesystem::path& clone,
                                                                std::span<const platform::EnvChange> git_env = {});

}  // namespace kelvoranth::install
