/*
 * Copies the main job's harness result under its lock; a broken record reads as none.
 */
#include "launcher/state/harness_status.h"

namespace kelvoranth::state {

std::optional<jobs::HarnessResult> cli_status(const LauncherState& state) {
    auto main = state.main_job->lock();
    if (!main) return std::nullopt;
    return (*main)->harness_result;
}

}  // namespace kelvoranth::state
