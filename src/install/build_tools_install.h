#pragma once
// install/build_tools_install.h: installing the missing build tools (Git,
// Rust, the C++ build tools) for the launcher. Job thread.
//
// This build does not install them yet: the answer says so, and the fix and
// the action that ask for it pass that sentence on.

#include <expected>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::install {

inline constexpr std::string_view build_tools_install_unavailable =
    "Installing the build tools is not available yet.";

[[nodiscard]] std::expected<void, std::string> install_build_tools(Guarded<jobs::Job>& job,
                                                                   const jobs::ChangeSignal& changed);

}  // namespace kelvoranth::install
