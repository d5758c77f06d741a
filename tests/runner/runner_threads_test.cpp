// The run's threads against each other, for ThreadSanitizer: two chatty
// streams, a watched play session (watcher and memory sampler running), the
// console-run log, and another thread reading the job's log all the while.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runner/runner.h"
#include "runner_fakes.h"

namespace kelvoranth::runner {
namespace {

using namespace testing_fakes;

TEST(RunnerThreads, TwoChattyStreamsWhileTheLogIsRead) {
    const auto events = std::make_shared<Events>();
    RunTarget target = fresh_target();
    const auto sink = std::make_shared<FakeSink>();
    const auto session = std::make_shared<FakeSession>();
    session->telemetry.emplace();
    {
        auto job = *target.job->lock();
        job->stage = "Playing";
        job->harness_watch = std::make_shared<FakeWatch>(events);
        job->session = session;
        job->console_run_log = sink;
    }
    std::atomic<bool> done{false};
    std::size_t looks = 0;
    std::thread window([&] {
        // What the window's snapshot does: a short look under the job's lock.
        while (!done.load()) {
            if (auto job = target.job->lock()) looks += (*job)->log.size();
            (void)target.changed.take();
            std::this_thread::yield();
        }
    });
    const RunOutcome outcome =
        run_logged(target, shell("i=0; while [ $i -lt 5000 ]; do echo out $i; echo err $i >&2; i=$((i+1)); done"));
    done = true;
    window.join();

    ASSERT_TRUE(outcome) << outcome.error();
    const auto job = *target.job->lock();
    EXPECT_EQ(sink->lines().size(), 10000U);
    EXPECT_EQ(job->log.size() + job->dropped_lines, 10001U) << "every line, and the session's summary";
    EXPECT_EQ(session->fps_lines.size(), 10000U);
    EXPECT_EQ(events->count("mark_started"), 1U);
}

}  // namespace
}  // namespace kelvoranth::runner
