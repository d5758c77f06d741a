#pragma once
// install/project_program.h: a ready-made program kept in a project's own
// files, for a clone with nothing to build: which one to start, and its
// install in place (nothing copied; the records point into the clone).
// The install job's thread; no locks but the job record's.

#include <array>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/help_cache/help_cache.h"
#include "launcher/jobs/job.h"
#include "records/project.h"
#include "records/release.h"
#include "records/rust_install.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// Runtimes, redistributable installers, setups and uninstallers: never the
// project's own program.
inline constexpr std::array<std::string_view, 15> program_skip_words{
    "redist",         "vcredist", "vc_redist", "directx", "dxsetup", "dxwebsetup", "dotnet",   "ndp",
    "windowsdesktop", "webview2", "uninstall", "unins",   "setup",   "install",    "installer"};

inline constexpr std::string_view repo_program_step = "Installing the program in the project's files";

// The link's repository name and the project's name, each reduced to lower
// ASCII letters and digits; empty ones dropped.
[[nodiscard]] std::vector<std::string> repo_program_hints(const records::Project& project);

// The program to start (a ".exe", or a file of this system's own program
// kind that is no shared library) among the folder's files and those one folder down
// (skip-word folders, links and dot entries left out), relative to the
// folder; none without a candidate or a clear winner. A native program and
// a ".exe" of one stem in one folder count once, as the native one; a lone
// ".exe" is chosen when the rest give no clear winner. Reads the disk only.
[[nodiscard]] std::optional<fs::path> choose_repo_program(const records::Project& project, const fs::path& folder);

// What an install in place records in the build folder target/<slug>.
struct RepoProgramRecords {
    records::RustInstall install;  // "../../repos/<slug>/<program>"
    release::Record release;       // kind repo, the commit as tag
    std::string built_from;        // the commit, exactly
};
// `program` is relative to the clone; `commit` may be empty; `quastel`
// marks the runtime's own program. Fails only for a program path that is no
// valid UTF-8.
[[nodiscard]] std::expected<RepoProgramRecords, std::string> repo_program_records(
    std::string_view repo, const fs::path& program, std::string commit, bool quastel);

// The program in the clone is the runtime's own: by its name ("quastel"),
// or it loads the D3D12 Agility SDK (both exports) and answers the
// runtime's `run --help` (asked once through `help`).
[[nodiscard]] bool is_runtime_program(const fs::path& clone, const fs::path& program, help_cache::HelpCache& help);

// The clone's commit id (`git rev-parse HEAD`, trimmed), empty when git
// cannot run or fails.
using CommitReader = std::function<std::string()>;

// Records `program` (as `choose_repo_program` gave it for `clone`) as the
// project's installed program: install record, release record, then
// "built-from.txt" and the build activity, whose failure is only logged.
// The error is the system's or a record writer's text.
[[nodiscard]] std::expected<void, std::string> install_repo_program(
    Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const records::Project& project, bool is_update,
    const fs::path& clone, const fs::path& build_folder, const fs::path& program, const CommitReader& commit,
    help_cache::HelpCache& help);

}  // namespace kelvoranth::install
