// Job threads log and end while another thread reads their records and the
// change signal is raised from everywhere; run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "jobs/job_harness.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/job_view.h"

namespace kelvoranth::jobs {
namespace {

// Four jobs write their records on their own threads, this thread polls those records, and a
// notifier thread waits on the one signal they share.
TEST(JobThreads, LogWhileTheStateIsRead) {
    testing_support::Workbench bench;
    bench.services().bodies[static_cast<std::size_t>(KindId::Install)] = [](JobContext& ctx) -> Outcome {
        for (int i = 0; i < 200; ++i) {
            (void)set_job_step(*ctx.job, ctx.changed, "Building step " + std::to_string(i));
            (void)append_job_line_and_signal(*ctx.job, ctx.changed, "output " + std::to_string(i));
        }
        return {};
    };
    std::vector<SharedJob> jobs;
    std::vector<std::thread> threads;
    const ChangeSignal changed;
    for (int n = 0; n < 4; ++n) {
        JobContext context = bench.context(KindId::Install, "owner/name" + std::to_string(n));
        context.changed = changed;
        // The handle is taken before the context moves into its thread.
        jobs.push_back(context.job);
        threads.emplace_back(run_job, std::move(context));
    }
    std::atomic<bool> done{false};
    std::thread notifier([&] {
        while (!done.load()) {
            // The flag is tried first, and the thread sleeps only when it was clear.
            if (!changed.take()) changed.park();
        }
    });
    std::uint64_t seen = 0;
    bool all_ended = false;
    while (!all_ended) {
        // One job still running is enough for another round. The workbench marks jobs as running
        // before their threads start, so none can look ended too early.
        all_ended = true;
        for (const SharedJob& job : jobs) {
            auto held = job->lock();
            ASSERT_TRUE(held.has_value());
            const JobView view = activity_state(**held);
            seen += view.log_lines;
            all_ended = all_ended && !view.running;
        }
    }
    for (std::thread& t : threads) t.join();
    // done is set before the raise, so a notifier woken by it finds it set and leaves. The other
    // way round it could park again with nothing left to wake it.
    done.store(true);
    changed.raise();
    changed.raise();
    notifier.join();
    for (const SharedJob& job : jobs) EXPECT_EQ((*job->lock())->stage, "Installed: ready to play");
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace kelvoranth::jobs
