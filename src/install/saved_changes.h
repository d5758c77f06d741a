#pragma once
// install/saved_changes.h: keeping the player's own edits of a clone before
// an update resets it. Every uncommitted change, tracked or untracked, is
// written as one patch file `git apply` takes again, into the workspace's
// shared patches folder; only the five newest patches of a project are kept.
// Both the save and the pruning name a project's files by the slug of its
// repository text, so pruning always finds what the save wrote. Job thread;
// no lock is taken; git's output is never logged.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/tools.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// A changed file whose changes are not in the patch.
struct UnreadableFile {
    std::string path;    // as git names it, relative to the clone
    std::string reason;  // one line
    friend bool operator==(const UnreadableFile&, const UnreadableFile&) = default;
};

struct SavedPatch {
    fs::path file;
    std::vector<UnreadableFile> unreadable;  // tracked files first, then untracked ones
};

// None when the clone has nothing to save (nothing is created then); the
// written patch; or the sentence that must stop the update.
[[nodiscard]] std::expected<std::optional<SavedPatch>, std::string> save_local_changes(
    const JobTools& tools, const fs::path& clone, const fs::path& patches, std::string_view repo);
// Deletes all but the five newest patches of the project; the number
// deleted (0 when the folder does not exist).
[[nodiscard]] std::expected<std::size_t, std::string> prune_old_patches(const fs::path& patches, std::string_view repo);

// The name stem of a project's patch files: `patch_name_stem` of its slug.
[[nodiscard]] std::string patch_key(std::string_view repo);
// Every character other than an ASCII letter or digit, "-", "_" and "."
// becomes one "_" (one per character, also outside ASCII).
[[nodiscard]] std::string patch_name_stem(std::string_view name);
// "YYYYMMDD-HHMMSSmmm" in UTC; a time before 1970 reads as 1970's start.
[[nodiscard]] std::string patch_stamp(std::chrono::system_clock::time_point now);
[[nodiscard]] std::string patch_stamp();
// "<stem of name>-<stamp>.patch".
[[nodiscard]] std::string patch_file_name(std::string_view name, std::string_view stamp);

}  // namespace kelvoranth::install
