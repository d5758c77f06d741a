#pragma once
// play/play_records.h: the small files around a play run. The record of the
// last failed run ("last-run.txt" in the project's data folder), the game's
// pipeline cache folder, and where the runtime's settings ("quastel-settings.txt")
// and the game's saved menu choices ("menu.txt") are. Job threads.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "records/project.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::play {

namespace fs = std::filesystem;

// "last-run.txt" keeps at most this many of the job log's newest lines.
inline constexpr std::size_t last_run_lines = 400;

// After a failed run: writes "last-run.txt" into the project's data folder
// (the run's kept telemetry lines not already among the log's newest 400,
// then those 400, joined by line feeds) and logs what the game's output
// shows ("Found in the game's output: …", one line per finding). The lines
// are copied under the job's lock; the file and the diagnosis are done after
// it is released. Failures become log lines ("Could not keep the last
// output: {}").
void keep_last_run(const jobs::SharedJob& job, const workspace::Workspace& workspace, const records::Project& project,
                   bool script_switches);

// The text "last-run.txt" gets from a log and the run's kept lines.
[[nodiscard]] std::string last_run_text(const std::vector<std::string>& log, const std::vector<std::string>* kept_lines);

// Creates "pipelines" in the folder the command's own QUASTEL_CACHE_DIR names
// (relative to its working folder, else to the current folder); nothing
// when the command does not set it or sets it empty.
[[nodiscard]] std::expected<void, std::string> ensure_pipeline_cache_folder(const platform::Command& command);

// QUASTEL_HOME (set and not empty), else LOCALAPPDATA/quastel, joined with
// "quastel-settings.txt"; none when neither gives a folder. Not opened.
[[nodiscard]] std::optional<fs::path> runtime_settings_path();

// The text of LOCALAPPDATA/ProjectOstrel/menu.txt; none when LOCALAPPDATA is
// not set or the file cannot be read as UTF-8 text.
[[nodiscard]] std::optional<std::string> game_menu_file();

}  // namespace kelvoranth::play
