#pragma once
// diagnose/build_tools_fix.h: the fix for missing build tools: install
// them, look for them again and prove that git answers. Job thread; runs
// git once and waits for it.

#include <expected>
#include <functional>
#include <string>

#include "base/guarded.h"
#include "diagnose/fix_result.h"
#include "install/build_tools_install.h"
#include "install/tools.h"
#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "records/found_tools.h"

namespace kelvoranth::diagnose {

// Where the player installs a tool by hand when the launcher's install left
// it missing.
using ToolPages = install::ToolPages;

struct BuildToolsSteps {
    std::function<std::expected<void, std::string>(Guarded<jobs::Job>&, const jobs::ChangeSignal&)> install;
    std::function<records::FoundTools(records::ToolState&)> discover;
};
// The launcher's own install (into the job of `tools`) and look.
[[nodiscard]] BuildToolsSteps system_build_tools_steps(const install::JobTools& tools);

[[nodiscard]] FixResult build_tools_fix(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed,
                                        records::ToolState& tools, const BuildToolsSteps& steps,
                                        const ToolPages& pages = {});

}  // namespace kelvoranth::diagnose
