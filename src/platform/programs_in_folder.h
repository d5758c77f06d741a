#pragma once
// platform/programs_in_folder.h: how many programs run from inside a folder,
// for a fix that must not delete what a running game still uses. Any thread;
// the count blocks while it looks (Windows: one PowerShell query).
//
// Here the count walks /proc with the same folder rule as the folder stop
// (stop_programs.h); on Windows it asks PowerShell, the folder passed through
// the environment so that no text of it is ever read as script.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_command.h"

namespace kelvoranth::platform {

// The processes other than this one whose program file lies inside `folder`
// (a sibling whose name merely begins with the folder's name is not inside).
// Fails with a sentence when the processes cannot be listed.
[[nodiscard]] std::expected<std::uint32_t, std::string> count_programs_in_folder(const std::filesystem::path& folder);

// The processes other than this one that work inside `folder`: their working
// folder, or a file they hold open, lies inside it (the folder rule below).
// Processes of other users cannot be looked into and are not counted. Fails
// with a sentence when the processes cannot be listed.
[[nodiscard]] std::expected<std::vector<std::uint32_t>, std::string> processes_working_in(
    const std::filesystem::path& folder);

// ---- the process walk's folder rule, shared with the folder stop

// The folder as the walk compares it: absolute and resolved as far as it
// exists; none when that fails.
[[nodiscard]] std::optional<std::filesystem::path> walk_folder(const std::filesystem::path& folder);

// Whether the link at `link` (a process's "exe" entry) names an
// absolute path inside `folder` (a `walk_folder` result), compared component
// by component, exactly: the file system is case-sensitive.
[[nodiscard]] bool link_target_inside(const std::filesystem::path& link, const std::filesystem::path& folder);

// ---- the Windows query, shared so that it is built and tested everywhere

inline constexpr std::string_view program_count_folder_variable = "KELVORANTH_FOLDER";

// The folder's text without its trailing backslashes and with one added, so
// that a folder whose name merely begins the same is not matched. Forward
// slashes become backslashes first where they are separators (Windows), as
// the process paths PowerShell compares with have none.
[[nodiscard]] std::string program_count_folder_text(const std::filesystem::path& folder);

// PowerShell with a fixed script that prints how many processes have a path
// beginning with `program_count_folder_variable`'s value, ignoring case; the
// folder text goes into that variable, never into the script.
[[nodiscard]] ChildCommand program_count_command(const std::filesystem::path& folder);

// The query's answer: white space trimmed, an optional leading "+", then an
// unsigned 32-bit decimal number; none for anything else.
[[nodiscard]] std::optional<std::uint32_t> parse_program_count(std::string_view output);

}  // namespace kelvoranth::platform
