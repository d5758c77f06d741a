// The watcher threads of a run: the memory sampler and the harness stop
// watcher. Both only poll their stop flag; the runner sets it once the
// child has ended and joins them.
#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "platform/threads.h"
#include "runner/run_logged_impl.h"

namespace kelvoranth::runner {
namespace {

using namespace std::chrono_literals;

constexpr auto sampler_wait = 100ms;
constexpr int sampler_waits_per_sample = 20;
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

platform::MemoryPeaks sample_memory_until_stopped(const std::atomic<bool>& stop, pid_t pid) {
    platform::ProcessTreeSampler sampler(pid);
    while (!stop.load(std::memory_order_acquire)) {
        sampler.sample();
        for (int wait = 0; wait < sampler_waits_per_sample && !stop.load(std::memory_order_acquire); ++wait)
            platform::clock().sleep_for(sampler_wait);
    }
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
