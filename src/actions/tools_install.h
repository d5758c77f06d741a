#pragma once
// actions/tools_install.h: the start of the tools install from the
// window: the main job claimed, then the install and its check on a thread
// of their own, which end that job with the outcome. Page-command workers,
// with the state lock held.

#include <expected>
#include <string>
#include <string_view>

#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions {

inline constexpr std::string_view tools_install_stage = "Installing tools (Windows will ask for permission)";

// A job or a build running: nothing starts, and that is no error. Fails
// only when no thread can be made (the claimed job then ends as failed).
[[nodiscard]] std::expected<void, std::string> start_tools_install(state::LauncherState& state);

}  // namespace kelvoranth::actions
