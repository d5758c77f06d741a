// The watcher threads of a run: the memory sampler and the harness stop
// watcher. The runner stops both once the child has ended and joins them:
// the sampler wakes at its stop, the watcher polls its flag.
#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "platform/threads.h"
#include "runner/run_logged_impl.h"

namespace kelvoranth::runner {
namespace {

using namespace std::chrono_literals;

constexpr auto sampler_pause = 2s;
constexpr auto harness_poll = 250ms;

std::string_view stop_reason_text(jobs::HarnessStop reason) {
    switch (reason) {
        case jobs::HarnessStop::timeout: return "its time is up";
        case jobs::HarnessStop::pass_marker: return "a pass marker was seen";
        case jobs::HarnessStop::fail_marker: return "a fail marker was seen";
    }
    return "";
}

}  // namespace

std::string harness_stop_line(jobs::HarnessStop reason) {
    return fmt::format("Test harness: stopping the program ({}).", stop_reason_text(reason));
}

void SamplerStop::set() {
    {
        const std::lock_guard lock(mutex_);
        is_set_ = true;
    }
    changed_.notify_all();
}

bool SamplerStop::wait_for(std::chrono::nanoseconds pause) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, pause, [this] { return is_set_; });
}

platform::MemoryPeaks sample_memory_until_stopped(SamplerStop& stop, pid_t pid) {
    platform::ProcessTreeSampler sampler(pid);
    do {
        sampler.sample();
    } while (!stop.wait_for(sampler_pause));
    sampler.sample();
    return sampler.peaks();
}

void watch_harness_stop(const std::atomic<bool>& stop, jobs::HarnessWatch& watch, const jobs::SharedJob& job,
                        const StartedProgram& program, std::chrono::nanoseconds grace) {
    while (!stop.load(std::memory_order_acquire)) {
        if (const std::optional<jobs::HarnessStop> reason = watch.check_stop()) {
            if (auto held = job->lock()) (*held)->log.push_back(harness_stop_line(*reason));
            const auto stop_tree = [process = program.process, pid = static_cast<pid_t>(program.pid), grace] {
                if (process)
                    platform::stop_process_tree_blocking(*process, grace);
                else
                    platform::stop_process_tree_blocking(pid, grace);
            };
            // Without a thread of its own the stop still happens, only this
            // watcher is late to end.
            if (!platform::start_detached(stop_tree)) stop_tree();
            return;
        }
        platform::clock().sleep_for(harness_poll);
    }
}

}  // namespace kelvoranth::runner
