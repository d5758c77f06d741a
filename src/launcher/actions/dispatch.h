#pragma once
// launcher/actions/dispatch.h: `run_action`, the one entry for every action
// the page, the bulk pump and the command line send. The caller holds the
// state lock for the whole call; nothing below takes it again, so the bulk
// pump may re-enter. Inner records are locked one at a time, briefly.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "launcher/actions/action.h"
#include "launcher/actions/outcome.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions {

// The system seams an action reaches; empty members use the real system.
struct DispatchServices {
    // Whether the drive (mount root) of a chosen folder is connected.
    std::function<bool(const std::filesystem::path&)> drive_reachable;
    // Opens a link or a folder with the desktop's default program.
    std::function<std::expected<void, std::string>(std::string_view target)> open;
};

// Drive pre-check (for the eleven actions that touch storage folders), the
// variant's handler, then the common ending: a success raises the change
// signal once; a refusal, a window request and `open` of "bindings" do not.
[[nodiscard]] ActionOutcome run_action(state::LauncherState& state, Action action,
                                       const DispatchServices& services = {});

}  // namespace kelvoranth::actions
