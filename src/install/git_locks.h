#pragma once
// install/git_locks.h: git's lock files left in a launcher clone. A git that
// ends without its clean-up (killed with the launcher, or the machine lost
// power) leaves its "*.lock" files behind, and every later git command on
// the clone stops on them, asking for them to be removed by hand. Job
// thread: blocks while it waits.
//
// A lock file is only stale when no git holds it: a git that holds one works
// in the clone (its working folder lies inside, or it holds the lock or
// another file of ".git" open). The job that calls this holds the project,
// so no git of its own launcher runs there; a git of another launcher, one
// still dying after a kill or the player's own (or any program working in
// ".git") is waited for, and the clone refused while it stays. A shell or an
// editor open in the project's files is no git and stops nothing.

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvoranth::install {

namespace fs = std::filesystem;

inline constexpr std::chrono::seconds git_lock_patience{10};

// When the clone's ".git" folder holds lock files (its objects aside): waits,
// up to `patience`, until no program that may hold them works in `clone`,
// then removes them, logging a line for each. Fails with a sentence naming
// the folder and a program still working in it, with nothing removed.
[[nodiscard]] std::expected<void, std::string> clear_stale_git_locks(
    const fs::path& clone, const std::function<void(std::string_view)>& log,
    std::chrono::nanoseconds patience = git_lock_patience);

}  // namespace kelvoranth::install
