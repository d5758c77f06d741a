#include "actions/close_jobs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "launcher/jobs/job_stop.h"
#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "platform/threads.h"

namespace kelvoranth::actions {
namespace {

constexpr auto close_poll = std::chrono::milliseconds(20);

// A job whose game runs: the game is the player's now, not the job's to end.
// A test run's game is the harness's to end, so it stops with its job.
bool plays_a_game(const jobs::Job& job) { return job.outliving_program && !job.harness_watch; }

// Asks one job to stop; false when it was not running or plays a game.
bool stop_for_close(Guarded<jobs::Job>& job, std::chrono::nanoseconds grace) {
    {
        auto held = job.lock();
        if (!held || !(*held)->running || plays_a_game(**held)) return false;
        (*held)->log.push_back(std::string(closed_window_line));
    }
    auto programs = jobs::mark_stop_requested(job);
    if (!programs) return true;
    for (auto& program : *programs)
        (void)platform::start_detached(
            [program = std::move(program), grace] { platform::stop_process_tree_blocking(*program, grace); });
    return true;
}

}  // namespace

std::vector<jobs::SharedJob> stop_jobs_at_close(state::LauncherState& state, std::chrono::nanoseconds grace) {
    std::vector<jobs::SharedJob> asked;
    std::vector<jobs::SharedJob> candidates{state.main_job};
    for (const auto& [key, build] : state.active_builds) candidates.push_back(build);
    for (const jobs::SharedJob& job : candidates)
        if (job && std::ranges::find(asked, job) == asked.end() && stop_for_close(*job, grace)) asked.push_back(job);
    // What the bulk queue has not started yet is not started now.
    state.bulk.reset();
    state.changed.raise();
    return asked;
}

bool wait_for_jobs_to_end(const std::vector<jobs::SharedJob>& jobs, std::chrono::nanoseconds limit) {
    const auto is_running = [](const jobs::SharedJob& job) {
        auto held = job->lock();
        return held && (*held)->running;
    };
    while (true) {
        if (std::ranges::none_of(jobs, is_running)) return true;
        if (limit <= std::chrono::nanoseconds::zero()) return false;
        platform::clock().sleep_for(close_poll);
        limit -= close_poll;
    }
}

}  // namespace kelvoranth::actions
