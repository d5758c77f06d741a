// Quiet runs against real children: both outputs kept apart and whole, the
// exit told, a start failure's reason, and a time limit that ends the
// program together with what it started, and a byte limit that ends one
// that prints without end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/captured_run.h"

namespace kelvoranth::platform {
namespace {

Command shell(std::string script) {
    Command command;
    command.program = "/bin/sh";
    command.args = {"-c", std::move(script)};
    return command;
}

TEST(CapturedRun, KeepsBothOutputsWholeAndTheExit) {
    // More than a pipe holds on each stream, so reading one while the other
    // fills would hang.
    const auto run =
        run_captured(shell("head -c 200000 /dev/zero | tr '\\0' o; head -c 150000 /dev/zero | tr "
                           "'\\0' e >&2; exit 3"));
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, std::string(200000, 'o'));
    EXPECT_EQ(run->error, std::string(150000, 'e'));
    EXPECT_EQ(run->exit, (ChildExit{3, std::nullopt}));
    EXPECT_FALSE(run->succeeded());
}

TEST(CapturedRun, DroppedStreamsReachNothing) {
    const auto run =
        run_captured(shell("echo out; echo err >&2"), {.output = false, .error = false, .time_limit = std::nullopt});
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->output.empty());
    EXPECT_TRUE(run->error.empty());
    EXPECT_TRUE(run->succeeded());
}

TEST(CapturedRun, AStartFailureNamesItsReason) {
    Command command;
    command.program = "/nonexistent/kv-tool";
    const auto run = run_captured(command);
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error().rfind("could not start", 0), 0u) << run.error();
    EXPECT_EQ(start_failure_reason(command, run.error()), "No such file or directory (os error 2)");
    EXPECT_EQ(start_failure_reason(command, "other words"), "other words");
}

TEST(CapturedRun, TheTimeLimitEndsTheProgramAndWhatItStarted) {
    // The grandchild keeps the outputs open: only the group's end frees them.
    const auto run = run_captured(shell("sleep 30 & sleep 30"),
                                  {.output = true, .error = true, .time_limit = std::chrono::milliseconds(200)});
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error(), "it did not finish within 0.2 s");
    EXPECT_EQ(timed_out_text(std::chrono::seconds(10)), "it did not finish within 10 s");
}

TEST(CapturedRun, TheByteLimitEndsAProgramThatPrintsPastIt) {
    // Both streams count: up to the limit the run is whole.
    const auto whole = run_captured(shell("head -c 60000 /dev/zero; head -c 40000 /dev/zero >&2"),
                                    {.output = true, .error = true, .most_bytes = 100000});
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(whole->output.size() + whole->error.size(), 100000U);
    // A program that never stops writing, its child on the other stream: both end.
    const auto endless = run_captured(shell("yes e >&2 & yes o"), {.output = true, .error = true, .most_bytes = 100000});
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error(), "it printed more than 100000 bytes");
}

// Reading in gathered blocks changes nothing of what is read: a program that
// writes a line per write on both streams is kept whole and in order, and
// one that never stops is still ended at the byte limit.
TEST(CapturedRun, GatheredReadsKeepEveryLineAndTheLimits) {
    const CaptureChoice gathered{.output = true, .error = true, .gather_pause = std::chrono::milliseconds(1)};
    const auto run =
        run_captured(shell("i=0; while [ $i -lt 3000 ]; do echo o$i; echo e$i >&2; i=$((i+1)); done; exit 4"), gathered);
    ASSERT_TRUE(run) << run.error();
    std::string output;
    std::string error;
    for (int i = 0; i < 3000; ++i) {
        output += "o" + std::to_string(i) + "\n";
        error += "e" + std::to_string(i) + "\n";
    }
    EXPECT_EQ(run->output, output);
    EXPECT_EQ(run->error, error);
    EXPECT_EQ(run->exit, (ChildExit{4, std::nullopt}));

    CaptureChoice capped = gathered;
    capped.most_bytes = 100000;
    const auto endless = run_captured(shell("while :; do echo line; done"), capped);
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error(), "it printed more than 100000 bytes");
}

}  // namespace
}  // namespace kelvoranth::platform
