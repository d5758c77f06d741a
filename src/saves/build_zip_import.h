#pragma once
// saves/build_zip_import.h: a build or source ZIP from disk turned into a
// project of the player's own. The starter claims the main job and starts
// the import thread (page-command worker, state lock held); the thread
// unpacks the ZIP into a fresh clone folder named after a random build ID,
// records the archive's digest and the import in the build folder, and
// ends the main job itself, leaving the new project in its outcome slot or
// the failure as its `import_error`. The thread never takes the state lock.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"
#include "saves/build_zip.h"

namespace kelvoranth::saves {

inline constexpr std::string_view import_stage = "Extracting build ZIP";
inline constexpr std::string_view imported_stage = "Build imported";
inline constexpr std::string_view import_failed_stage = "Build import failed";
inline constexpr std::string_view no_build_id_text = "Could not create a build ID.";
inline constexpr std::string_view source_imported_line =
    "Source imported. Press Install to build it (the first build takes several minutes).";

// What the import thread works with.
struct BuildZipImport {
    std::filesystem::path zip;
    std::string name;  // the project's display name, also the program-choice hint
    std::shared_ptr<const workspace::Workspace> workspace;
    jobs::SharedJob job;
    jobs::ChangeSignal changed;
    BuildZipLimits limits;
};

// The ZIP's file name without its last extension; "Imported build" when the
// path names no file or the name is not valid Unicode.
[[nodiscard]] std::string import_label(const std::filesystem::path& zip);

// 32 lower-case hexadecimal digits from the system's random source; none
// when it cannot give them.
[[nodiscard]] std::optional<std::string> new_build_id();

// Does nothing while the main job or a build runs. Otherwise claims the
// main job with "Extracting build ZIP" and starts the import thread. Fails
// only on a broken job record; when no thread can be made the claimed job
// ends as a failed import.
[[nodiscard]] std::expected<void, std::string> start_build_zip_import(
    state::LauncherState& state, const jobs::ChangeSignal& changed, const std::filesystem::path& zip,
    const BuildZipLimits& limits = {});

// The import thread's whole body; ends the job once, whatever happens.
void import_build_zip_job(BuildZipImport input) noexcept;

// "archive-sha256.txt" and "built-from.txt" ("zip") in the source's build
// folder, which must exist; plain text without a line end.
[[nodiscard]] std::expected<void, std::string> write_archive_sha256(const workspace::Workspace& workspace,
                                                                    std::string_view source, std::string_view digest);
[[nodiscard]] std::expected<void, std::string> write_built_from_zip(const workspace::Workspace& workspace,
                                                                    std::string_view source);

}  // namespace kelvoranth::saves
