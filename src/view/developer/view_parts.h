#pragma once
// view/developer/view_parts.h: the Developer pane's live parts for the view (the
// tool rows with their installs, the agent runner part with its run, the kit
// folder, written when needed), given to the view through its hooks. The hooks
// run inside the view build (state lock held) and take the run slot's, the
// look-ups', the installs' and the kit slot's locks one at a time.

#include "devmode/dev_mode.h"
#include "view/view.h"

namespace kelvoranth::view {

void add_developer_hooks(view::ViewHooks& hooks, const devmode::DevMode& dev);

[[nodiscard]] std::vector<view::DevToolView> dev_tool_rows(const devmode::DevMode& dev);
// Also brings the auto-approve flag in line with the settings.
[[nodiscard]] view::AgentRunnerView agent_runner_part(const devmode::DevMode& dev, const settings::Saved& saved);

}  // namespace kelvoranth::view
