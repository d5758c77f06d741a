#pragma once
// launcher/project_jobs/uninstall_job.h: the Uninstall job body. It runs the
// release's own uninstaller when a setup program or package installed it,
// then moves the project's clone, build and cache folders into the trash
// (removing a folder in place when it cannot be moved). Saves, the kept
// previous build and the data folder stay. Job thread; it never takes the
// state lock, only the job's own, briefly.

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launcher/jobs/services.h"
#include "launcher/workspace/folder_removal.h"
#include "records/release.h"

namespace kelvoranth::project_jobs {

inline constexpr const char* not_ours_text = "this build was not installed by Kelvoranth";

// The program and its one argument text, as the release's kind chooses it.
struct Uninstaller {
    std::filesystem::path program;
    std::string arguments;
    friend bool operator==(const Uninstaller&, const Uninstaller&) = default;
};
[[nodiscard]] std::optional<Uninstaller> choose_uninstaller(const std::filesystem::path& build_folder,
                                                            const release::Record& record);

// "<parent name>-<name>-<nanoseconds since 1970>".
[[nodiscard]] std::string trash_name(const std::filesystem::path& folder);

struct UninstallSteps {
    // Exit code, or why it could not run. The default answers that this
    // system has no elevation.
    std::function<std::expected<int, std::string>(const Uninstaller&)> run_setup_elevated;
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
    std::function<void(const std::filesystem::path&)> stop_programs_in_folder;
    workspace::RemovalSteps removal;
};
[[nodiscard]] UninstallSteps system_uninstall_steps();

// The body; `emptier_running` is the process's one trash-emptier flag.
[[nodiscard]] jobs::JobBody make_uninstall_body(std::shared_ptr<std::atomic<bool>> emptier_running,
                                                UninstallSteps steps = system_uninstall_steps());

}  // namespace kelvoranth::project_jobs
