#pragma once
// launcher/state/harness_status.h: what the main job's last test harness run
// left, for the command line. Caller holds the state lock; takes the main
// job's record lock for the copy alone.

#include <optional>

#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::state {

// The verdict with its file when that was written; none without one, or
// when the record was left broken.
[[nodiscard]] std::optional<jobs::HarnessResult> cli_status(const LauncherState& state);

}  // namespace kelvoranth::state
