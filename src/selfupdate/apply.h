#pragma once
// selfupdate/apply.h: putting a downloaded update in place (Linux). The
// program and its window module are checked again, staged beside the running
// program, the old pair moved aside as "kelvoranth-previous" and
// "kelvoranth-window-previous.so", the new pair moved in, and the new program
// started detached with exactly "--updated". Any failure puts the old pair
// back. Runs on the action's thread; blocks for the copies and the start only.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "selfupdate/records.h"

namespace kelvoranth::selfupdate {

inline constexpr std::string_view program_backup = "kelvoranth-previous";
inline constexpr std::string_view window_module_backup = "kelvoranth-window-previous.so";
inline constexpr std::string_view window_module_file = "kelvoranth-window.so";
inline constexpr std::string_view updated_switch = "--updated";

// Where the running program lives and the id its staged files are named by.
struct ProgramPlace {
    std::filesystem::path program;
    pid_t pid = 0;
};
// This process: /proc/self/exe and getpid().
[[nodiscard]] std::expected<ProgramPlace, std::string> running_program();

// The new process's id, or the sentence for the player.
[[nodiscard]] std::expected<pid_t, std::string> apply_update(const DownloadedUpdate& update, const ProgramPlace& place);
[[nodiscard]] std::expected<pid_t, std::string> apply_update(const DownloadedUpdate& update);

// Moves `backup` onto `program`; `sentence` unchanged when that works,
// lengthened by why it did not otherwise.
[[nodiscard]] std::string restore_previous_exe_or_message(const std::filesystem::path& backup,
                                                          const std::filesystem::path& program, std::string sentence);

}  // namespace kelvoranth::selfupdate
