// Page workers start jobs and read the state under the state lock while the
// job threads log into their records and raise the change signal; run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "launcher/jobs/job_steps.h"
#include "launcher/state/shared.h"
#include "state/state_bench.h"

namespace kelvoranth::state {
namespace {

using actions::start_job;
using testing_support::kind_of;
using testing_support::project_of;
using testing_support::StateBench;

// Three workers take the state lock 300 times each, starting jobs and reading statuses, while each
// job body writes 50 steps and 50 lines to its record and raises the signal from its own thread.
TEST(StateThreads, StartJobsWhileWorkersReadTheState) {
    StateBench bench;
    // Opened before any job exists, so the bodies run at once and do not wait at the gate.
    bench.open_gate();
    Shared shared(bench.load(StateBench::default_saved(), [](jobs::JobContext& context) {
        for (int i = 0; i < 50; ++i) {
            (void)jobs::set_job_step(*context.job, context.changed, "step " + std::to_string(i));
            (void)jobs::append_job_line_and_signal(*context.job, context.changed, "line " + std::to_string(i));
        }
    }));
    const jobs::ChangeSignal changed = bench.changed();
    std::atomic<bool> done{false};
    // Plays the part of the signal's reader: it takes a raised change and parks when there is
    // none.
    std::thread notifier([&] {
        while (!done.load()) {
            if (!changed.take()) changed.park();
        }
    });

    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&, w] {
            const std::string repo = "owner/project" + std::to_string(w);
            for (int round = 0; round < 300; ++round) {
                auto state = shared.state.lock();
                ASSERT_TRUE(state);
                const auto status = job_status(**state);
                ASSERT_TRUE(status);
                // Worker 0 starts a Play only when the status is not busy; the other two start
                // Installs either way. The check and the start happen under one hold of the lock,
                // so no other worker can get in between.
                if (!status->busy || w != 0) {
                    const std::uint64_t before = (*state)->job_generation;
                    const jobs::KindId kind = w == 0 ? jobs::KindId::Play : jobs::KindId::Install;
                    ASSERT_TRUE(start_job(**state, changed, project_of(repo), kind_of(kind)));
                    // A true result from start_job is not enough to count: the generation must
                    // have grown and the project must have a status.
                    if (project_job_status(**state, repo) && (*state)->job_generation > before) ++started;
                }
                (void)project_job_status(**state, repo);
                (void)jobs::count_running_builds((*state)->active_builds);
            }
        });
    }
    // The workers have to be done before finish walks the jobs, so that none is started behind its
    // back.
    for (std::thread& worker : workers) worker.join();
    {
        auto state = shared.state.lock();
        ASSERT_TRUE(state);
        bench.finish(**state);
    }
    // Set before the signal is raised, so that a notifier woken by it sees done and leaves its
    // loop. In the other order it could park again, and join would wait for good.
    done.store(true);
    changed.raise();
    changed.raise();
    notifier.join();
    EXPECT_GT(started.load(), 0);
}

}  // namespace
}  // namespace kelvoranth::state
