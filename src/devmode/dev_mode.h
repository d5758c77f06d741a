#pragma once
// devmode/dev_mode.h: what Developer mode keeps for the life of the program,
// made once at start-up and shared by the actions, the view and the run and
// install threads (copies share every part). Locks, in the order they may be
// held: the state lock (outside), `runs`, then `programs` (always last);
// `installs` is never held together with `programs`.

#include <atomic>
#include <memory>

#include "devmode/agent/run.h"
#include "devmode/kit/kit.h"
#include "devmode/tools/installs.h"
#include "platform/program_search.h"

namespace kelvoranth::devmode {

struct DevMode {
    std::shared_ptr<agent_runner::RunSlot> runs = std::make_shared<agent_runner::RunSlot>();
    // True exactly while agent access and the runner's auto-approve are both
    // on; read by the approvals watcher without any lock.
    std::shared_ptr<std::atomic<bool>> auto_approve = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<platform::ProgramLookups> programs = std::make_shared<platform::ProgramLookups>();
    std::shared_ptr<dev_tools::InstallTable> installs = std::make_shared<dev_tools::InstallTable>();
    std::shared_ptr<dev_kit::AgentKit> kit = dev_kit::product_kit();

    [[nodiscard]] dev_tools::InstallPlace install_place() const { return {installs, programs}; }
};

}  // namespace kelvoranth::devmode
