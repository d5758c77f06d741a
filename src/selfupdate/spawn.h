#pragma once
// selfupdate/spawn.h: starting the new program in a session of its own,
// without a shell and without waiting. Private to the module.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvoranth::selfupdate::detail {

// The process id, or the system's description of why it could not start
// (a program that cannot be executed is reported here, not in the child).
[[nodiscard]] std::expected<pid_t, std::string> spawn_detached(const std::filesystem::path& program,
                                                               std::string_view argument);

}  // namespace kelvoranth::selfupdate::detail
