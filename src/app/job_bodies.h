#pragma once
// app/job_bodies.h: the job bodies and follow-up checks of the subsystems
// above the launcher's state (install and update, restore, play, the console
// run, the warm-up, the update check, the start-up look for the build
// tools), put together once for every face. The state cannot name them
// itself: they build on it.

#include <chrono>
#include <memory>

#include "launcher/jobs/services.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::app {

// The longest the background update check waits for the remote's answer.
inline constexpr auto update_check_git_limit = std::chrono::seconds(60);

// Fills the bodies left empty and an empty update check; a test's own stay.
// `net` serves the update check's release step; none: it is skipped.
void add_launcher_jobs(jobs::JobServices& services, std::shared_ptr<net::NetServices> net = nullptr);

// The services every face loads the state with.
[[nodiscard]] state::StartServices launcher_start_services(std::shared_ptr<net::NetServices> net = nullptr);

}  // namespace kelvoranth::app
