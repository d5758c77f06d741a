// Lines per second through the runner: a child printing 1,000,000 short
// lines into a job's log, beside the same child piped into `cat` with its
// output thrown away (what the pipe alone costs). Prints; never asserts.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/child_process.h"
#include "runner/runner.h"

namespace bench {

namespace platform = kelvoranth::platform;
namespace runner = kelvoranth::runner;
namespace jobs = kelvoranth::jobs;

constexpr double line_count = 1'000'000;
const std::string printer = "seq 1 1000000";

platform::Command shell(const std::string& script) {
    platform::Command command;
    command.program = "/bin/sh";
    command.args = {"-c", script};
    return command;
}

void run_logged_lines(benchmark::State& state) {
    for (auto _ : state) {
        const runner::RunTarget target{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}};
        if (!runner::run_logged(target, shell(printer))) state.SkipWithError("the child failed");
        benchmark::DoNotOptimize(target.job);
    }
    state.counters["lines_per_second"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(run_logged_lines)->Unit(benchmark::kMillisecond)->UseRealTime();

void piped_into_cat(benchmark::State& state) {
    for (auto _ : state) {
        auto child = platform::start_child(shell(printer + " | cat > /dev/null"),
                                           {platform::ChildStream::null_device, platform::ChildStream::null_device});
        if (!child) {
            state.SkipWithError(child.error().c_str());
            break;
        }
        if (const auto exit = platform::wait_for_exit(child->pid); !exit || exit->code != 0)
            state.SkipWithError("the child failed");
        platform::reap_child(child->pid);
    }
    state.counters["lines_per_second"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(piped_into_cat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench
