// cli/data_folder_claims.h: who may change a launcher's data folder (the
// folder of its settings). The window holds the folder's window lock for as
// long as it is open; a changing command holds its command lock for its run,
// with its own words inside for the next command to name. Both locks end
// with their process, however it ends, and say nothing of other folders or
// of read-only commands. Main thread of a run; `command_holding`, which the
// window asks from its own thread, any thread.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "launcher/state/command_hold.h"
#include "platform/file_lock.h"

namespace kelvoranth::cli {

inline constexpr std::string_view window_lock_name = "window.lock";
inline constexpr std::string_view command_lock_name = "command.lock";
inline constexpr std::string_view command_progress_name = "command-progress.txt";
inline constexpr std::string_view window_lock_unreadable = "its window's lock could not be read";

// For the window: its lock on `folder` (which exists), shared with any other
// window of the folder; none when the lock cannot be made, and the window
// opens either way.
[[nodiscard]] std::optional<platform::FileLock> hold_window_lock(const std::filesystem::path& folder);

// The window check: whether a window of `folder` is open; the failure
// `window_lock_unreadable`.
[[nodiscard]] std::expected<bool, std::string> window_open_on(const std::filesystem::path& folder);

// The words a changing command is named by: "install owner/game",
// "set verbose_builds true", "harness owner/game".
[[nodiscard]] std::string command_words(const CommandKind& command);

// The changing command's claim on `folder`, held until it is dropped; or the
// refusal that names the command holding it, or the error that no claim
// could be made (the command does not start either way).
[[nodiscard]] std::expected<platform::FileLock, CliFailure> claim_data_folder(const std::filesystem::path& folder,
                                                                              const CommandKind& command);

// For the changing command's job: its stage and last log lines (already
// scrubbed), for a window of the folder to show. Written whole each time
// (a new file renamed over the old), so a reader never sees half of it;
// a failed write only leaves the window's view older.
void write_command_progress(const std::filesystem::path& folder, std::string_view stage,
                            std::span<const std::string> lines);

// For the window: the command holding `folder`'s command lock, with its
// words and the progress it wrote; none when no command holds it (or the
// lock cannot be looked at: the window then acts as before).
[[nodiscard]] std::optional<state::CommandHold> command_holding(const std::filesystem::path& folder);

// The refusal while `running` (a command's words, empty when unknown) holds
// the folder.
[[nodiscard]] std::string command_running_text(std::string_view running);

}  // namespace kelvoranth::cli
