#include "install/tool_discovery.h"

#include "install/tools.h"
#include "platform/threads.h"

namespace kelvoranth::install {

void run_tool_discovery(records::ToolState& tools, const jobs::SharedJob& main_job, const jobs::ChangeSignal& changed) {
    (void)discover_tools(tools);
    // A record left broken by an earlier holder stays as it is: its readers report it.
    if (main_job) {
        if (auto held = main_job->lock(); held) (*held)->stage.clear();
    }
    changed.raise();
}

std::expected<void, std::string> start_tool_discovery(std::shared_ptr<records::ToolState> tools,
                                                      jobs::SharedJob main_job, jobs::ChangeSignal changed) {
    return platform::start_detached([tools = std::move(tools), main_job = std::move(main_job), changed] {
        try {
            run_tool_discovery(*tools, main_job, changed);
        } catch (...) {
            // An exception must never leave a thread; the record stays as it was.
        }
    });
}

}  // namespace kelvoranth::install
