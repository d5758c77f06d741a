#pragma once
// diagnose/drive_fix.h: the fix for a nearly full install drive. It deletes
// the shader caches of the other projects (their next Play rebuilds them),
// never one whose game is running, the current project's own or the shared
// "agility" folder, then measures the drive again. Job thread; it takes only
// the job record's lock, once per log line.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.h"
#include "diagnose/fix_result.h"
#include "platform/free_space.h"
#include "platform/programs_in_folder.h"

namespace kelvoranth::jobs {
struct Job;
struct JobServices;
}  // namespace kelvoranth::jobs
namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::diagnose {

// The free space the fix must leave: 6 GiB.
inline constexpr std::uint64_t install_drive_free_minimum = std::uint64_t{6} << 30;

// The names of the cache root's own folders (no links), in listing order,
// without the one equal to `slug` ignoring ASCII case and without "agility"
// (exact). Entries that cannot be read are skipped; none when the root
// cannot be listed.
[[nodiscard]] std::vector<std::string> other_cache_folders(const std::filesystem::path& cache_root,
                                                           std::string_view slug);

// How many programs run from inside a folder; a failure counts as in use.
using ProgramCount = std::function<std::expected<std::uint32_t, std::string>(const std::filesystem::path&)>;
// The free bytes of the drive holding a folder; none when unknown.
using FreeBytes = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;

// The services' own measure of free space, the system's when they give none.
[[nodiscard]] FreeBytes free_bytes_measure(const jobs::JobServices& services);

// Deletes the other projects' caches whose clone and build folders run no
// program, logs each cache it keeps, and succeeds when at least
// `install_drive_free_minimum` bytes are then free on the workspace's drive
// (or that cannot be measured). Fails only on too little free space.
[[nodiscard]] FixResult free_install_drive(std::string_view repo, Guarded<jobs::Job>& job,
                                           const workspace::Workspace& workspace,
                                           const ProgramCount& count = platform::count_programs_in_folder,
                                           const FreeBytes& free_bytes = platform::drive_free_bytes);

}  // namespace kelvoranth::diagnose
