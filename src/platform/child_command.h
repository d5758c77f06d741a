#pragma once
// platform/child_command.h: the Windows tools this layer runs (vswhere, cmd,
// reg, PowerShell), described as values so that the code choosing them is
// shared and tested, and only starting them is Windows code. Any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/build_env.h"

namespace kelvoranth::platform {

struct ChildCommand {
    std::filesystem::path program;  // a full path, or a bare name found the usual way
    std::vector<std::string> arguments;
    // When set, placed on the command line unchanged instead of `arguments`:
    // cmd reads its own command line and does not follow the usual quoting.
    std::optional<std::string> verbatim_arguments;
    std::vector<EnvPair> added_environment;  // on top of the inherited one
    friend bool operator==(const ChildCommand&, const ChildCommand&) = default;
};

struct ChildOutput {
    std::uint32_t exit_code = 0;
    std::string standard_output;  // bytes as written
};

// Runs a program without a console window, standard input and error on the
// null device, and waits for it. None when it could not be started.
using RunCapture = std::function<std::optional<ChildOutput>(const ChildCommand&)>;

// The whole command line: the program in double quotes, then one space and
// the verbatim text, or the arguments quoted by `windows_command_line`.
[[nodiscard]] std::string command_line_text(const ChildCommand& command);

}  // namespace kelvoranth::platform
