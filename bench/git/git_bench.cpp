// Shallow clone and fetch of a 2,000-commit repository through the install
// job's git steps (the job runner, its log, the retry rule), beside the
// same git command run quietly: what the steps add to git's own time. Each
// is timed 10 times; the medians stand side by side. Prints; never asserts.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "install/git_access.h"
#include "install/git_network.h"
#include "platform/captured_run.h"
#include "platform/child_input.h"
#include "platform/child_process.h"
#include "platform/env.h"

namespace bench {

namespace fs = std::filesystem;
namespace install = kelvoranth::install;
namespace platform = kelvoranth::platform;
namespace jobs = kelvoranth::jobs;

// With 2,000 commits over 50 files, each file is changed 40 times.
constexpr int commit_count = 2000;
constexpr int file_count = 50;

platform::Command git(std::vector<std::string> args) {
    platform::Command command;
    command.program = "git";
    command.args = std::move(args);
    return command;
}

// A git that cannot start and one that exits with a failure both give false; the captured output
// is dropped.
bool run_quietly(const platform::Command& command) {
    const auto run = platform::run_captured(command);
    return run && run->succeeded();
}

// A commit per step, each changing one of 50 files, as fast-import reads it.
std::string history_stream() {
    // No commit names a parent: fast-import puts each one on the current tip of the branch, which
    // makes a single line of history. The number after `data` is a byte count and must match the
    // text exactly. For i = 7 the message "change 7" gives `data 8`, and the 41 bytes of content
    // go to src/file_7.rs, which commit 57 changes next.
    std::string stream;
    for (int i = 1; i <= commit_count; ++i) {
        const std::string message = fmt::format("change {}", i);
        const std::string content = fmt::format("// version {}\npub fn value() -> u32 {{ {} }}\n", i, i);
        // The commit number appears in the text, so every version of a file differs from the one
        // before it.
        stream += fmt::format("commit refs/heads/main\ncommitter Bench <b@example.test> {} +0000\ndata {}\n{}\n",
                              1'700'000'000 + i, message.size(), message);
        stream += fmt::format("M 100644 inline src/file_{}.rs\ndata {}\n{}\n", i % file_count, content.size(), content);
    }
    return stream;
}

// The fixture, made once per run and removed at the end.
class Fixture {
public:
    // Each early return leaves ready_ false, which the benchmarks check before they use the paths.
    // root_ is set as soon as the folder exists, so the destructor also clears up a half-made
    // fixture.
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "kv-git-bench-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        remote_ = root_ / "remote.git";
        if (!run_quietly(git({"init", "-q", "--bare", "-b", "main", remote_.string()}))) return;
        platform::Command import = git({"-C", remote_.string(), "fast-import", "--quiet"});
        import.input = platform::ChildInput::pipe;
        // With both output streams on the null device, the child cannot stall on unread output
        // while the history is being written to it.
        auto child =
            platform::start_child(import, {platform::ChildStream::null_device, platform::ChildStream::null_device});
        if (!child) return;
        // The pipe's end is moved into the call, as fast-import reads until its input ends; only
        // after that can waiting for the exit succeed.
        platform::write_child_input(history_stream(), std::move(child->input));
        const auto exit = platform::wait_for_exit(child->pid);
        platform::reap_child(child->pid);
        ready_ = exit && exit->code == 0;
    }
    ~Fixture() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] std::string url() const { return "file://" + remote_.string(); }
    // All four benchmarks share this one path, so each has to clear it before its timed command.
    [[nodiscard]] fs::path clone() const { return root_ / "clone"; }

private:
    fs::path root_;
    fs::path remote_;
    bool ready_ = false;
};

Fixture& fixture() {
    // Git as a user without settings of their own would run it.
    static const platform::EnvOverride environment({{"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_CONFIG_GLOBAL", "/dev/null"}});
    // Made after the override, so the git commands that build the repository run under it too.
    // Statics are destroyed in reverse order, so the folder is removed before the override ends.
    static Fixture made;
    return made;
}

// Each call makes a new job and a new mutex, while the tool state is the caller's and may outlive
// the job. The direct benchmarks pass null, as they use these tools only to obtain the access
// value.
install::JobTools fresh_tools(const std::shared_ptr<kelvoranth::records::ToolState>& state) {
    return install::JobTools{kelvoranth::runner::RunTarget{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}}, state,
                             true, std::make_shared<std::mutex>(), std::nullopt};
}

// Git refuses to clone into an existing folder that is not empty. On the first run there is
// nothing to remove, which is no error here.
void remove_clone(const Fixture& f) {
    std::error_code ignored;
    fs::remove_all(f.clone(), ignored);
}

// An empty repository with the fixture as origin, ready to fetch into.
bool prepare_fetch(const Fixture& f) {
    // Starting from nothing matters for the timing and for the setup: objects from an earlier
    // fetch would leave little to transfer, and `remote add` fails when origin already exists.
    remove_clone(f);
    return run_quietly(git({"init", "-q", f.clone().string()})) &&
           run_quietly(git({"-C", f.clone().string(), "remote", "add", "origin", f.url()}));
}

// The command the step runs, put together the same way.
platform::Command direct_command(const kelvoranth::records::ToolState& state, const install::GitAccess& access,
                                 std::vector<std::string> args) {
    // The arguments go after those that git_command supplies, so any general options stay ahead of
    // the subcommand.
    platform::Command command = install::git_command(state, access);
    command.args.insert(command.args.end(), args.begin(), args.end());
    return command;
}

void clone_through_step(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the fixture could not be made");
    const auto tools_state = std::make_shared<kelvoranth::records::ToolState>();
    kelvoranth::records::Project project;
    project.repo = f.url();
    for (auto _ : state) {
        // Removing the old clone and making the job happen with the timer paused, so the measured
        // part is the step itself.
        state.PauseTiming();
        remove_clone(f);
        const install::JobTools tools = fresh_tools(tools_state);
        state.ResumeTiming();
        if (!install::clone_with_retries(tools, project, f.url(), f.clone(), false))
            return state.SkipWithError("the clone failed");
    }
}

void clone_run_directly(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the fixture could not be made");
    const kelvoranth::records::ToolState tools_state;
    // Worked out once before the loop, so its cost stays out of the direct figure.
    const install::GitAccess access = install::clone_access(fresh_tools(nullptr), f.clone());
    for (auto _ : state) {
        state.PauseTiming();
        remove_clone(f);
        state.ResumeTiming();
        // Depth 1 asks for the tip commit alone out of the 2,000, and `--` ends the options before
        // the URL and the folder.
        if (!run_quietly(
                direct_command(tools_state, access, {"clone", "--depth", "1", "--", f.url(), f.clone().string()})))
            return state.SkipWithError("the clone failed");
    }
}

void fetch_through_step(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the fixture could not be made");
    const auto tools_state = std::make_shared<kelvoranth::records::ToolState>();
    for (auto _ : state) {
        state.PauseTiming();
        // The result is kept and tested after the timer resumes; a failed preparation skips the
        // fetch and is reported as a failed one.
        const bool prepared = prepare_fetch(f);
        const install::JobTools tools = fresh_tools(tools_state);
        state.ResumeTiming();
        if (!prepared || !install::fetch_with_retries(tools, "origin", "HEAD", f.clone()))
            return state.SkipWithError("the fetch failed");
    }
}

void fetch_run_directly(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the fixture could not be made");
    const kelvoranth::records::ToolState tools_state;
    const install::GitAccess access = install::clone_access(fresh_tools(nullptr), f.clone());
    for (auto _ : state) {
        state.PauseTiming();
        const bool prepared = prepare_fetch(f);
        platform::Command command =
            direct_command(tools_state, access, {"fetch", "--depth", "1", "--", "origin", "HEAD"});
        // Unlike the clone, the fetch has to run inside the repository, where origin is defined.
        command.working_dir = f.clone();
        state.ResumeTiming();
        if (!prepared || !run_quietly(command)) return state.SkipWithError("the fetch failed");
    }
}

// Ten single runs each; only the aggregates (the median among them) print.
void ten_runs(benchmark::internal::Benchmark* b) {
    // One iteration per repetition makes each run a sample of its own for the median. Real time is
    // needed because git works in a child process, whose time this process's CPU clock would miss.
    b->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
}
// Registered in pairs, step first and direct command second, so the two medians to compare print
// next to each other.
BENCHMARK(clone_through_step)->Apply(ten_runs);
BENCHMARK(clone_run_directly)->Apply(ten_runs);
BENCHMARK(fetch_through_step)->Apply(ten_runs);
BENCHMARK(fetch_run_directly)->Apply(ten_runs);

}  // namespace bench
