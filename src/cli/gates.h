// cli/gates.h: which commands a script may run without the player. The
// settings are read from the file as it is on disk, never from a loaded
// state. Main thread of a headless run.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "cli/command.h"
#include "json/json.h"

namespace kelvoranth::cli {

// The window check: whether a window of this data folder is open, or the
// failure that it could not be told.
using WindowCheck = std::function<std::expected<bool, std::string>()>;

// The gates in their order: harness switch (harness, harness-list,
// harness-results); then, for the changing commands, the window check (a
// failure is kind error), Developer mode, AI agent access and last what the
// window check found. None: the command may run.
[[nodiscard]] std::optional<CliFailure> gate_failure(const CliCommand& command, const json::Value& settings,
                                                     const WindowCheck& window_check);

// The sentence of a window check that could not run, naming the command that
// was not started.
[[nodiscard]] std::string window_check_failure_text(const CommandKind& command);

// The changing commands, those of the command table's changing section:
// job, set and harness. Only they pass the window check, and only they claim
// the data folder.
[[nodiscard]] bool is_changing(const CommandKind& command);
// The commands whose row needs the test harness switch: harness,
// harness-list and harness-results.
[[nodiscard]] bool needs_harness(const CommandKind& command);
// Whether `gate_failure` has anything to look at for this command.
[[nodiscard]] bool needs_gates(const CommandKind& command);
// How a sentence names a changing command that was not started: "Install",
// "Set", "Harness".
[[nodiscard]] std::string_view started_name(const CommandKind& command);

// A settings member counts as on only when it is the JSON value true.
[[nodiscard]] bool setting_is_true(const json::Value& settings, std::string_view key);
// Developer mode: `developer_mode` or `agent_access` is true.
[[nodiscard]] bool developer_mode_on(const json::Value& settings);

inline constexpr std::string_view harness_off_text =
    "The test harness is off. Ask the player to turn on Settings > Developer > Test harness in Kelvoranth. "
    "Nothing was run.";
inline constexpr std::string_view developer_mode_off_text =
    "Developer mode is off. Ask the player to turn on Developer mode and 'AI agent access' in Kelvoranth "
    "Settings. Nothing was changed.";
inline constexpr std::string_view agent_access_off_text =
    "AI agent access is off. Ask the player to turn on 'AI agent access' in Kelvoranth Settings. Nothing was "
    "changed.";
inline constexpr std::string_view window_open_text =
    "Kelvoranth is running. Close it first: it may hold the files, and it would overwrite the settings.";

}  // namespace kelvoranth::cli
