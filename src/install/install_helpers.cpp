#include "install/install_helpers.h"

#include <system_error>

#include "install/agility_exports.h"
#include "install/game_files.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/workspace.h"
#include "platform/utf8_text.h"
#include "records/rust_install.h"

namespace kelvoranth::install {

std::optional<fs::path> keep_dir_if_program_found(const std::optional<fs::path>& program,
                                                  const records::Project& project, const fs::path& build_folder) {
    if (!program) return std::nullopt;
    if (!project.archive_exe || workspace::is_quastel_program(project.archive_exe->path())) {
        // Without a record to say otherwise the program is taken for the
        // runtime's own, which the checks always look at.
        const std::optional<records::RustInstall> record = records::read_rust_install(build_folder);
        if (!record || record->quastel) return program;
    }
    if (program_exports_agility_version(*program)) return program;
    return std::nullopt;
}

std::optional<platform::CapturedRun> keep_output_if_success(std::optional<platform::CapturedRun> run) {
    if (!run || !run->succeeded()) return std::nullopt;
    return run;
}

std::string install_closure_c(const platform::CapturedRun& run) {
    return std::string(platform::trim_white_space(platform::lossy_utf8(run.output)));
}

std::string install_closure_a() { return "HEAD"; }

std::string install_closure_b() { return "origin"; }

std::string install_step_closure(std::string_view sha256_hex) {
    // Characters, not bytes: a text that is not hex after all is never cut
    // inside a character.
    std::size_t end = 0;
    for (int characters = 0; end < sha256_hex.size() && characters < 12; ++characters) {
        ++end;
        while (end < sha256_hex.size() && (static_cast<unsigned char>(sha256_hex[end]) & 0xC0U) == 0x80U) ++end;
    }
    return std::string(sha256_hex.substr(0, end));
}

bool path_missing(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return ec || !fs::exists(status);
}

std::string tauri_app_hint(std::string_view front_end_folder) {
    std::string folder(front_end_folder);
    for (char& c : folder)
        if (c == '\\') c = '/';
    return "it is a Tauri app whose web front end (" + folder +
           ") is built with npm by `tauri build`, which the launcher does not run";
}

bool game_files_present(const fs::path& game_folder) { return missing_game_files(game_folder).empty(); }

void job_lock_closure(const jobs::SharedJob& job, std::string_view line) {
    if (!job) return;
    // A broken record keeps no more lines; the job's end reports the fault.
    static_cast<void>(jobs::append_job_line(*job, line));
}

}  // namespace kelvoranth::install
