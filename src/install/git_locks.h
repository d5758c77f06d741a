#pragma once
// install/git_locks.h: git's lock files left in a launcher clone. A git that
// ends without its clean-up (killed with the launcher, or the machine lost
// power) leaves its "*.lock" files behind, and every later git command on
// the clone stops on them, asking for them to be removed by hand. Job
// thread: blocks while it waits.
//
// A lock file is only stale when no git holds it: a git that holds one works
// in the clone (its working folder or the lock's open file lies inside).
// The job that calls this holds the project, so no git of its own launcher
// runs there; any other program found working in the clone (a git of
// another launcher, one still dying after a kill, the player's own) is
// waited for, and the clone refused while it stays.

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvoranth::install {

namespace fs = std::filesystem;

inline constexpr std::chrono::seconds git_lock_patience{10};

// Waits, up to `patience`, until no other program works in `clone`, then
// removes every git lock file in its ".git" folder (its objects aside),
// logging a line for each. Fails with a sentence naming the folder and a
// program still working in it, with nothing removed; a clone without a
// ".git" folder has no lock to remove.
[[nodiscard]] std::expected<void, std::string> clear_stale_git_locks(
    const fs::path& clone, const std::function<void(std::string_view)>& log,
    std::chrono::nanoseconds patience = git_lock_patience);

}  // namespace kelvoranth::install
