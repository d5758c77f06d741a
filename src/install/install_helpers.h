#pragma once
// install/install_helpers.h: the small decisions and values the install and
// update job and its release lookup take from helpers: whether the checks
// after a build run on the built program, the kept result of the commit
// query, the default ref and remote of an update, the version label of a
// download, the Tauri build hint, the game files test and a logged line.
// Any thread (the job's own, in practice); no state.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"
#include "platform/captured_run.h"
#include "records/project.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// `program` when the after-build checks should look at it: always for the
// runtime's own program (by the install record in `build_folder`, or when
// that record cannot be read), else only for a program that loads the
// Agility SDK files from its folder. None when no program was given.
[[nodiscard]] std::optional<fs::path> keep_dir_if_program_found(
    const std::optional<fs::path>& program, const records::Project& project, const fs::path& build_folder);

// The run when it ended with exit code 0, else none.
[[nodiscard]] std::optional<platform::CapturedRun> keep_output_if_success(std::optional<platform::CapturedRun> run);
// Its standard output decoded lossily, without white space at either end.
[[nodiscard]] std::string install_closure_c(const platform::CapturedRun& run);
// The ref an update fetches when the project names no branch: "HEAD".
[[nodiscard]] std::string install_closure_a();
// The remote an update fetches from without a mirror: "origin".
[[nodiscard]] std::string install_closure_b();
// The first 12 characters of a download's SHA-256 text: its version label.
[[nodiscard]] std::string install_step_closure(std::string_view sha256_hex);

// The path's metadata cannot be read (links followed): absent or unreachable.
[[nodiscard]] bool path_missing(const fs::path& path);
// Why a Tauri project cannot be built here, naming its front-end folder
// with "/" for every "\".
[[nodiscard]] std::string tauri_app_hint(std::string_view front_end_folder);
// No required game file is missing from the folder.
[[nodiscard]] bool game_files_present(const fs::path& game_folder);
// One line into the job's log under its lock (nothing when the job's record
// was left broken).
void job_lock_closure(const jobs::SharedJob& job, std::string_view line);

}  // namespace kelvoranth::install
