#pragma once
// install/tool_discovery.h: the look for the build tools that the launcher
// starts while its state loads, on a thread of its own. Caller's thread for
// the start; the thread takes only the main job's lock, briefly.

#include <expected>
#include <memory>
#include <string>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "records/found_tools.h"

namespace kelvoranth::install {

// Discovers the tools into `tools`, then empties the main job's stage (the
// start-up text it showed meanwhile) and raises the signal.
void run_tool_discovery(records::ToolState& tools, const jobs::SharedJob& main_job, const jobs::ChangeSignal& changed);

// The same on a detached thread; fails only when no thread can be made.
[[nodiscard]] std::expected<void, std::string> start_tool_discovery(
    std::shared_ptr<records::ToolState> tools, jobs::SharedJob main_job, jobs::ChangeSignal changed);

}  // namespace kelvoranth::install
