#pragma once
// diagnose/log_problem.h: the problem record every diagnosis of a project
// produces and the fix engine reads (`LogProblem`), and the game-log match
// that carries its id (`LogFinding`). Plain values; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::diagnose {

// The names of the fixes the fix engine knows, as findings name them.
namespace fix {
inline constexpr std::string_view agility_dlls = "agility-dlls";
inline constexpr std::string_view driver_page = "driver-page";
inline constexpr std::string_view game_files = "game-files";
inline constexpr std::string_view graphics_device = "graphics-device";
inline constexpr std::string_view graphics_memory = "graphics-memory";
inline constexpr std::string_view commit_memory = "commit-memory";
inline constexpr std::string_view cache = "cache";
inline constexpr std::string_view permissions = "permissions";
inline constexpr std::string_view build_tools = "build-tools";
inline constexpr std::string_view disk_space = "disk-space";
inline constexpr std::string_view repo_switch = "repo-switch";
inline constexpr std::string_view build = "build";
inline constexpr std::string_view exec_bit = "exec-bit";
inline constexpr std::string_view quarantine = "quarantine";
inline constexpr std::string_view clear_shader_cache = "clear-shader-cache";
}  // namespace fix

struct LogProblem {
    std::string title;   // one sentence
    std::string advice;  // what the player, or Fix and verify, does about it
    // The `repo-switch` fix's input: NAME=value lines.
    std::optional<std::string> fix_input;
    // The known-problems entry a manifest finding comes from.
    std::optional<std::string> known_problem_id;
    std::optional<std::string_view> fix;  // one of the names above
    // Applied only when Fix and verify runs with heavy fixes allowed.
    bool heavy = false;

    friend bool operator==(const LogProblem&, const LogProblem&) = default;
};

struct LogFinding {
    std::string_view id;  // "log-…"
    LogProblem problem;

    friend bool operator==(const LogFinding&, const LogFinding&) = default;
};

}  // namespace kelvoranth::diagnose
