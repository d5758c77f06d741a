// cli/window_check.h: whether another instance of the program runs, read from
// the process list: a process other than ours whose program file has our
// program's file name. Any thread; reads /proc only.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kelvoranth::cli {

inline constexpr std::string_view process_list_unreadable = "the process list could not be read";

// Scans `proc` (a /proc-like folder: numeric entries with an `exe` link) for
// an entry other than `own_pid` whose `exe` target's file name is
// `program_name`. Entries that vanish or cannot be read are skipped; a folder
// that cannot be listed is the failure `process_list_unreadable`.
[[nodiscard]] std::expected<bool, std::string> other_instance_running(const std::filesystem::path& proc,
                                                                      pid_t own_pid,
                                                                      std::string_view program_name);

// The same over the real /proc, our pid and /proc/self/exe's file name.
[[nodiscard]] std::expected<bool, std::string> other_instance_running();

}  // namespace kelvoranth::cli
