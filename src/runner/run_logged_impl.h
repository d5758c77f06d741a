#pragma once
// runner/run_logged_impl.h: the parts of `run_logged` that its files share
// and the tests reach: the one generic run, what it records in a play
// session, and the bodies of its watcher threads. Runner only.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "launcher/jobs/job.h"
#include "platform/child_process.h"
#include "platform/command.h"
#include "platform/process_memory.h"
#include "runner/output_reader.h"
#include "runner/runner.h"

namespace kelvoranth::runner {

// The one runner; every instance is this with its own handler and hook
// (either may be empty); only the play side's starts outlive the launcher.
[[nodiscard]] RunOutcome run_logged_with(const RunTarget& target, const platform::Command& command, LineHandler handler,
                                         const OnStarted& on_started,
                                         platform::ChildLifetime lifetime = platform::ChildLifetime::ends_with_launcher);

// The hook of the stoppable and warm-up instances: the id and the held
// process into the job.
void store_child_in_job(const jobs::SharedJob& job, const StartedProgram& program);

// ---- Play session steps (job lock held) ----

// Runtime switches a command sets: a name beginning "QUASTEL_", or a name of
// at least five bytes beginning "ZOVK_", byte for byte; removals do not count.
[[nodiscard]] std::uint32_t runtime_switch_count(const platform::Command& command);

// At each start of a session's program: the command's set variables and its
// arguments become the job's last-run lists; with telemetry, the first
// start's time is kept, an empty start entry is added (16 at most) and the
// largest switch count is kept.
void record_run_start(jobs::Job& job, const platform::Command& command, std::chrono::steady_clock::time_point now);

// At each end: the session is closed in the play statistics, takes the exit
// code (absent when unknown or ended by a signal) and the launcher's own
// ending (moved out of the job), and keeps the larger of each peak.
void record_run_end(jobs::Job& job, const std::optional<platform::ChildExit>& exit, const platform::MemoryPeaks& peaks);

// ---- Watcher threads ----

// The memory sampler's stop: set once the child has ended, it ends the
// sampler's pause at once, so the run's end never waits out a pause.
class SamplerStop {
public:
    void set();
    // Waits up to `pause`, less once set; whether it is set.
    bool wait_for(std::chrono::nanoseconds pause);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool is_set_ = false;
};

// The memory sampler: a sample every two seconds until `stop` is set; one
// last sample then, which counts only while the child has not ended. The
// child is not reaped before this returns.
[[nodiscard]] platform::MemoryPeaks sample_memory_until_stopped(SamplerStop& stop, pid_t pid);

// The harness stop watcher: asks the watch every 250 ms until `stop` is
// set; on a reason it logs "Test harness: stopping the program ({reason})."
// and has the program's tree asked to close and, `grace` later, forced, on
// a thread of its own; it does not wait for the program.
void watch_harness_stop(const std::atomic<bool>& stop, jobs::HarnessWatch& watch, const jobs::SharedJob& job,
                        const StartedProgram& program, std::chrono::nanoseconds grace);

[[nodiscard]] std::string harness_stop_line(jobs::HarnessStop reason);

}  // namespace kelvoranth::runner
