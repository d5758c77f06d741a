#pragma once
// runner/console_run_record.h: a console run's command as the record that
// agents and reports read (`<name>.json`), with variables whose names look
// secret left out and the launcher's own start-up variables added. Any
// thread; reads the environment through the platform seam.

#include <optional>
#include <string>
#include <vector>

#include "platform/command.h"

namespace kelvoranth::runner {

struct DevRunCommand {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::string> cwd;
    // Sorted by name bytes; no value: the command removes the variable.
    std::vector<platform::EnvChange> env;
    // Names, as written, of variables whose value may be a secret.
    std::vector<std::string> left_out;
    bool through_runner = false;

    friend bool operator==(const DevRunCommand&, const DevRunCommand&) = default;
};

// The record of `command`. Texts that are not valid UTF-8 read with U+FFFD.
// Variables such as PATH or LD_LIBRARY_PATH that the game inherits from the
// launcher are added with the launcher's values unless the command sets or
// removes them itself, so the record shows what the game really got.
[[nodiscard]] DevRunCommand dev_run_command(const platform::Command& command, bool through_runner);

// The record as indented JSON (two spaces, no line feed at the end), before
// any scrubbing.
[[nodiscard]] std::string dev_run_record_text(const DevRunCommand& record);

}  // namespace kelvoranth::runner
