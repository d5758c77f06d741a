#pragma once
// diagnose/small_fixes.h: three short fix steps — the graphics driver page,
// removing the project's shader cache folder, and making the saves and cache
// folders writable. Job thread; only clear_cache_folder takes a lock (the
// job record's, once per progress line).

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "diagnose/fix_result.h"
#include "launcher/jobs/job.h"
#include "launcher/workspace/folder_removal.h"
#include "launcher/workspace/workspace.h"
#include "platform/system.h"

namespace kelvoranth::diagnose {

// Opens a link and returns once the opener has answered; the real one is
// platform::shell_open.
using LinkOpener = std::function<std::expected<void, std::string>(std::string_view)>;

// Settings: the host of each maker's page. The paths are fixed.
struct DriverPages {
    std::string nvidia_host = "www.nvidia.com";
    std::string amd_host = "www.amd.com";
    std::string intel_host = "www.intel.com";
    std::string windows_update_host = "www.microsoft.com";
};

// The maker word ("nvidia", "amd", "intel", compared exactly) picks its
// driver page; any other word, or none, Windows Update, which only exists
// where `has_windows_update` holds: elsewhere that fails without opening.
[[nodiscard]] FixResult open_driver_page(const std::optional<std::string>& maker, const LinkOpener& open,
                                         const DriverPages& pages = {},
                                         bool has_windows_update = platform::is_windows_system);

// Removes the folder choose_shader_cache_dir gives for the project and the
// game folder, retrying while programs hold it (the retry lines go into the
// job's log), then checks it is gone or empty.
[[nodiscard]] FixResult clear_cache_folder(std::string_view repo, Guarded<jobs::Job>& job, std::string_view game_dir,
                                           const workspace::Workspace& workspace,
                                           const workspace::RemovalSteps& steps = workspace::system_removal_steps());

// Clears read-only marks in the saves folder (the override, else the
// project's data folder) and the cache folder, then writes a probe in each,
// saves first; the cache is not probed when saves fails.
[[nodiscard]] FixResult make_folders_writable(std::string_view repo, std::string_view game_dir,
                                              const workspace::Workspace& workspace);

}  // namespace kelvoranth::diagnose
