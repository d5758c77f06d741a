// cli/dispatch.h: the headless dispatcher. Builds a launcher state of its own
// (settings, change drain, personal values) in a `Shared` of its own, runs
// one command against it and gives the exit code. Main thread of a headless run.
#pragma once

#include <cstdint>

#include "cli/command.h"
#include "cli/headless.h"

namespace kelvoranth::cli {

// The command's row answers it: help, version and settings without a
// launcher state, every other command against one built here.
[[nodiscard]] std::uint32_t dispatch(CliCommand& command, bool json, const HeadlessServices& services = {},
                                     Streams streams = {});

inline constexpr std::string_view changing_unavailable = "The changing commands are not available yet.";

}  // namespace kelvoranth::cli
