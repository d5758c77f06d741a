#pragma once
// diagnose/build_tools_fix.h: the fix for missing build tools: install
// them, look for them again and prove that git answers. Job thread; runs
// git once and waits for it.

#include <expected>
#include <functional>
#include <string>

#include "diagnose/fix_result.h"
#include "base/guarded.h"
#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "records/found_tools.h"

namespace kelvoranth::diagnose {

// Where the player installs a tool by hand when the launcher's install left
// it missing.
struct ToolPages {
    std::string git = "https://git-scm.com/download/win";
    std::string rust = "https://rustup.rs";
    std::string cpp_build_tools = "https://visualstudio.microsoft.com/visual-cpp-build-tools/";
};

struct BuildToolsSteps {
    std::function<std::expected<void, std::string>(Guarded<jobs::Job>&, const jobs::ChangeSignal&)> install;
    std::function<records::FoundTools(records::ToolState&)> discover;
};
// The launcher's own install and look.
[[nodiscard]] BuildToolsSteps system_build_tools_steps();

[[nodiscard]] FixResult build_tools_fix(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed,
                                        records::ToolState& tools, const BuildToolsSteps& steps = system_build_tools_steps(),
                                        const ToolPages& pages = {});

}  // namespace kelvoranth::diagnose
