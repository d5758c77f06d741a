// The build ZIP import thread and its starter.
#include "saves/build_zip_import.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/project_files/cargo_folders.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/workspace.h"
#include "platform/sha256.h"
#include "platform/threads.h"
#include "platform/utf8_text.h"
#include "records/replace_file.h"
#include "records/text_path.h"

namespace kelvoranth::saves {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view unnamed_build = "Imported build";

using ImportOutcome = std::expected<records::Project, std::string>;

void log_line(const BuildZipImport& input, std::string_view line) {
    // A broken record is reported by the end of the job.
    (void)jobs::append_job_line(*input.job, line);
}

// For a clone folder that import_build_zip has already handed over: it cleans up only after its
// own failures, so a later refusal has to remove the folder itself. Errors are ignored because the
// refusal is what gets reported.
void remove_folder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A source archive is kept only when it is the runtime's own project.
bool holds_runtime_source(const fs::path& clone) {
    // The manifest search gives the project's folder, which may lie below the clone. A failed
    // search or an unreadable path counts as no.
    const std::expected<fs::path, std::string> project = project_files::find_cargo_manifest(clone);
    std::error_code ec;
    return project && fs::is_regular_file(*project / "apps" / "quastel" / "Cargo.toml", ec);
}

std::expected<void, std::string> make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected(ec.message());
    return {};
}

// The build folder is made first because the write needs it to exist; a folder already there is no
// error.
std::expected<void, std::string> record_digest(const BuildZipImport& input, std::string_view source,
                                               const std::string& digest) {
    if (auto made = make_folder(input.workspace->target_dir(source)); !made) return made;
    return write_archive_sha256(*input.workspace, source, digest);
}

// The steps stop at the first failure, so the build is recorded only once the "built-from" file is
// in place.
std::expected<void, std::string> record_import(const BuildZipImport& input, std::string_view source) {
    const fs::path build_folder = input.workspace->target_dir(source);
    if (auto made = make_folder(build_folder); !made) return made;
    if (auto written = write_built_from_zip(*input.workspace, source); !written) return written;
    return activity::record_build(build_folder, false);
}

// Failures here are logged; the import stands without its records.
void write_records(const BuildZipImport& input, std::string_view source, const std::optional<std::string>& digest,
                   bool has_program) {
    // No digest means the archive could not be hashed; the import goes on without that record.
    if (digest) {
        if (auto recorded = record_digest(input, source, *digest); !recorded)
            log_line(input, "Could not record the archive's hash: " + recorded.error());
    }
    // Imported source has not been built yet, so it gets no build record.
    if (has_program) {
        if (auto recorded = record_import(input, source); !recorded)
            log_line(input, "Could not record the import date: " + recorded.error());
    }
}

// Makes an id, unpacks into the folder derived from it, then decides whether the result is a
// project. Until the unpacking succeeds there is no clone folder to clean up; after it, each
// refusal must remove the folder before returning.
ImportOutcome run_import(const BuildZipImport& input) {
    const std::optional<std::string> id = new_build_id();
    if (!id) return std::unexpected(std::string(no_build_id_text));
    const std::string source = "archive://" + *id;
    // import_build_zip makes one folder level only and fails when the parent is missing, so
    // "repos" has to be there first.
    if (auto made = make_folder(input.workspace->data_dir() / "repos"); !made) return std::unexpected(made.error());
    const fs::path clone = input.workspace->repo_dir(source);

    // Read before the unpacking: the digest is of the file as it was picked.
    const std::optional<std::string> digest = platform::file_sha256_hex(input.zip);

    // The display name is the only hint for choosing among several programs, so the ZIP's file
    // name can affect which one is started.
    const std::vector<std::string> hints{input.name};
    std::expected<std::optional<fs::path>, std::string> program =
        import_build_zip(input.zip, clone, hints, input.limits);
    if (!program) return std::unexpected(std::move(program.error()));

    records::Project project;
    project.name = input.name;
    project.repo = source;
    project.custom = true;
    project.verified = false;
    // Three outcomes: a program to start, source code without one, which is kept only if it is the
    // runtime's, and anything else, which is removed and reported as holding no program.
    if (*program) {
        // The record is saved as UTF-8 text: a program it cannot name is no import.
        std::expected<records::TextPath, std::string> exe = records::TextPath::from_path(**program);
        if (!exe) {
            remove_folder(clone);
            return std::unexpected(std::move(exe.error()));
        }
        project.archive_exe = std::move(*exe);
    } else if (holds_runtime_source(clone)) {
        log_line(input, source_imported_line);
    } else {
        remove_folder(clone);
        return std::unexpected(std::string(no_program_text));
    }
    // Written last, when nothing can refuse the import any more, so no records are left behind for
    // a clone that was removed.
    write_records(input, source, digest, project.archive_exe.has_value());
    return project;
}

// Moves the outcome into the shared job and wakes the listeners. The job's lock is released before
// the signal is raised, and the signal is raised even if the job could not be locked.
void end_import(const BuildZipImport& input, ImportOutcome outcome) {
    if (auto held = input.job->lock()) {
        jobs::Job& job = **held;
        job.running = false;
        if (outcome) {
            job.stage = std::string(imported_stage);
            job.added_project = std::move(*outcome);
        } else {
            job.stage = std::string(import_failed_stage);
            job.failed = true;
            // The log line copies the error text, so it must come before the move that empties it.
            job.log.push_back("ERROR: " + outcome.error());
            job.import_error = std::move(outcome.error());
        }
    }
    input.changed.raise();
}

}  // namespace

// Only the last extension goes: "game-1.2.zip" gives "game-1.2". A path ending in a slash has no
// file name and takes the fallback.
std::string import_label(const fs::path& zip) {
    const fs::path name = zip.filename();
    if (name.empty() || name == "." || name == "..") return std::string(unnamed_build);
    // The stem keeps a name whose only dot opens it (".build") whole.
    std::optional<std::string> stem = platform::path_utf8_text(name.stem());
    if (!stem || stem->empty()) return std::string(unnamed_build);
    return std::move(*stem);
}

std::optional<std::string> new_build_id() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    // getrandom may be interrupted or give fewer bytes than asked, so the loop continues from what
    // is filled. A result of zero ends it as a failure instead of spinning. The 16 bytes become 32
    // digits.
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(got);
    }
    return platform::hex_lower(bytes);
}

std::expected<void, std::string> write_archive_sha256(const workspace::Workspace& workspace, std::string_view source,
                                                      std::string_view digest) {
    return records::replace_file(workspace.target_dir(source), "archive-sha256.txt", "archive-sha256", digest);
}

std::expected<void, std::string> write_built_from_zip(const workspace::Workspace& workspace, std::string_view source) {
    return records::replace_file(workspace.target_dir(source), activity::built_from_file, "built-from", "zip");
}

// The body of a detached thread: an exception leaving it would end the whole process, so both the
// import and its ending are caught here.
void import_build_zip_job(BuildZipImport input) noexcept {
    // This text stands when something not derived from std::exception is thrown, since that
    // handler leaves the outcome alone.
    ImportOutcome outcome = std::unexpected(std::string("The import stopped on an internal error."));
    try {
        outcome = run_import(input);
    } catch (const std::exception& error) {
        outcome = std::unexpected("The import stopped on an internal error: " + std::string(error.what()));
    } catch (...) {
    }
    try {
        end_import(input, std::move(outcome));
    } catch (...) {
        // Out of memory while ending: the page must still see the job end.
        if (auto held = input.job->lock()) (*held)->running = false;
        input.changed.raise();
    }
}

std::expected<void, std::string> start_build_zip_import(state::LauncherState& state, const jobs::ChangeSignal& changed,
                                                        const fs::path& zip, const BuildZipLimits& limits) {
    std::expected<bool, std::string> claimed = state::claim_main_job(state, import_stage);
    if (!claimed) return std::unexpected(std::move(claimed.error()));
    // The main job was not free; this is not an error, and the caller cannot tell it from a
    // started import.
    if (!*claimed) return {};
    // The thread may outlive this call, so it gets its own copies of the path, signal and limits,
    // and shares ownership of the workspace and job instead of referring to the state.
    BuildZipImport input{zip, import_label(zip), state.workspace, state.main_job, changed, limits};
    std::expected<void, std::string> started =
        platform::start_detached([input]() mutable noexcept { import_build_zip_job(std::move(input)); });
    // The lambda captured a copy, so input is still whole here. The job is already claimed and no
    // thread will end it, so it is ended on the spot; the failure shows in the job and the call
    // itself still succeeds.
    if (!started) end_import(input, std::unexpected("Could not start the import: " + started.error()));
    return {};
}

}  // namespace kelvoranth::saves
