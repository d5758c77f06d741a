/*
 * Claims the main job, gathers what the install needs from the state and hands it to a detached
 * thread. The handler therefore answers as soon as the thread has started, without waiting for the
 * install.
 */
#include "actions/tools_install.h"

#include "actions/handlers.h"
#include "install/build_tools_install.h"
#include "launcher/state/job_slots.h"
#include "platform/threads.h"

namespace kelvoranth::actions {

std::expected<void, std::string> start_tools_install(state::LauncherState& state) {
    auto claimed = state::claim_main_job(state, tools_install_stage);
    if (!claimed) return std::unexpected(std::move(claimed.error()));
    if (!*claimed) return {};
    state.changed.raise();

    // These values stand when the state has no job services; the build lock is then a fresh one
    // that no other job shares.
    install::JobTools tools{runner::RunTarget{state.main_job, state.changed, state.workspace, {}}, nullptr, false,
                            std::make_shared<std::mutex>(), std::nullopt};
    if (state.job_services) {
        tools.target.machine = state.job_services->machine;
        tools.state = state.job_services->tools;
        tools.allow_file_remotes = state.job_services->allow_file_remotes;
        tools.build_lock = state.job_services->build_lock;
        tools.probe_memory = state.job_services->probe_memory;
    }
    if (!tools.state) tools.state = std::make_shared<records::ToolState>();
    // Captured by value, because the local tools is gone once this function returns while the
    // thread still runs.
    auto started =
        platform::start_detached([tools] { install::run_tools_install(tools, install::system_tools_install(tools)); });
    if (started) return {};
    // No thread will end the claimed job, so it is ended here; the guard's scope closes before the
    // raise below.
    if (auto held = state.main_job->lock(); held) {
        (*held)->running = false;
        (*held)->failed = true;
        (*held)->stage = "Failed";
        (*held)->log.push_back("ERROR: could not start the tools install: " + started.error());
    }
    state.changed.raise();
    return std::unexpected("internal error: " + started.error());
}

namespace handlers {

Answer handle(Context& c, InstallTools&) {
    if (auto started = start_tools_install(c.state); !started) return refuse(std::move(started.error()));
    return answer();
}

}  // namespace handlers

}  // namespace kelvoranth::actions
