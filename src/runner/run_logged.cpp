// The runner: the console-run record, the start, the run's threads in their
// order, the wait, the session's end and the result.
#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "launcher/jobs/job_stop.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"
#include "runner/console_run.h"
#include "runner/run_logged_impl.h"

namespace kelvoranth::runner {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view playing_stage = "Playing";

// Steps 1 to 3: when the job records its commands and has a project, the
// command is saved as a console run whose log then receives the output.
void record_console_run(const RunTarget& target, const platform::Command& command) {
    std::optional<std::string> repo;
    bool through_runner = false;
    {
        auto held = target.job->lock();
        if (!held) return;
        if ((*held)->console_run && (*held)->repo) {
            repo = (*held)->repo;
            through_runner = (*held)->through_runner;
        }
    }
    if (!repo) return;
    std::expected<DevRunFiles, std::string> files = std::unexpected(std::string("the workspace is not known"));
    if (target.workspace) {
        const fs::path data_dir = target.workspace->data_dir();
        // A target made without the job services still hides this PC's values.
        const bool is_machine_given = target.machine.variable && target.machine.host_name && target.machine.read_proxy;
        const privacy::Machine machine = is_machine_given ? target.machine : jobs::this_machine();
        const std::vector<std::string> personal = privacy::redact_personal_values(data_dir, {}, machine);
        files = record_dev_run(data_dir, workspace::slug(*repo), command, through_runner, personal);
    }
    auto held = target.job->lock();
    if (!held) return;
    jobs::Job& job = **held;
    if (!files) {
        job.log.push_back("Developer run: its files could not be written: " + files.error());
        return;
    }
    const std::string log = platform::path_display_text(files->log);
    const std::string script = platform::path_display_text(files->script);
    job.log.push_back(
        fmt::format("Developer run: the output goes to {} as it comes; the command is saved as {} (and {}).", log,
                    script, platform::path_display_text(files->record)));
    if (job.harness_watch && job.stage == playing_stage) job.harness_watch->set_run_files(log, script);
    job.console_run_log = files->writer;
}

// A thread of the run, or none when the system has no thread to give.
template <class Body>
std::optional<std::thread> start_thread(Body body) {
    try {
        return std::thread(std::move(body));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void join(std::optional<std::thread>& thread) {
    if (thread && thread->joinable()) thread->join();
}

// What the run's threads share with it; they are all joined before it ends,
// also when a step throws (the readers then still wait for the pipes).
struct RunThreads {
    RunThreads() = default;
    RunThreads(const RunThreads&) = delete;
    RunThreads& operator=(const RunThreads&) = delete;
    ~RunThreads() {
        sampler_stop.set();
        watcher_stop.store(true, std::memory_order_release);
        for (std::optional<std::thread>* thread : {&sampler, &watcher, &output_reader, &error_reader}) join(*thread);
    }

    SamplerStop sampler_stop;
    std::atomic<bool> watcher_stop{false};
    std::optional<platform::MemoryPeaks> peaks;
    std::optional<std::thread> sampler, watcher, output_reader, error_reader;
    bool is_missing_a_reader = false;
};

void start_readers(RunThreads& threads, const RunTarget& target, platform::StartedChild& child, LineHandler handler,
                   const std::shared_ptr<jobs::HarnessWatch>& watch) {
    std::shared_ptr<jobs::LineSink> sink, whole_log;
    if (auto held = target.job->lock()) {
        sink = (*held)->console_run_log;
        whole_log = (*held)->whole_log;
    }
    const auto shared_handler = std::make_shared<const LineHandler>(std::move(handler));
    for (auto [stream, thread, is_stdout] : {std::tuple{&child.output, &threads.output_reader, true},
                                             std::tuple{&child.error, &threads.error_reader, false}}) {
        auto context = std::make_shared<ReaderContext>(ReaderContext{std::move(*stream), shared_handler, target.job,
                                                                     target.changed, sink, watch, whole_log, is_stdout});
        // A stream left unread would stop the child once its pipe is full;
        // closed (with the context), the child sees it gone instead.
        *thread = start_thread([context] { read_output(std::move(*context)); });
        if (!*thread) threads.is_missing_a_reader = true;
    }
}

RunOutcome result_of(const platform::Command& command, const std::expected<platform::ChildExit, std::string>& exit) {
    if (!exit) return std::unexpected(exit.error());
    if (exit->code == 0) return {};
    return std::unexpected(fmt::format("{} ended with {}", platform::program_debug_text(command.program),
                                       platform::exit_status_text(*exit)));
}

}  // namespace

RunOutcome run_logged_with(const RunTarget& target, const platform::Command& command, LineHandler handler,
                           const OnStarted& on_started, platform::ChildLifetime lifetime) {
    // A job asked to stop starts nothing more: its next step would only be
    // stopped again, or outlive the stop.
    if (jobs::stop_was_requested(*target.job))
        return std::unexpected(fmt::format("{} was not started: the job was asked to stop",
                                           platform::program_debug_text(command.program)));
    record_console_run(target, command);

    std::expected<platform::StartedChild, std::string> started = platform::start_child(command, {}, lifetime);
    if (!started) return std::unexpected(started.error());
    platform::StartedChild& child = *started;
    // Held before anything can reap it, so the id stays this child's.
    std::shared_ptr<const platform::HeldProcess> process;
    if (auto held = platform::HeldProcess::hold(child.pid, platform::HeldProcess::Reaping::by_holder))
        process = std::make_shared<const platform::HeldProcess>(std::move(*held));
    const StartedProgram program{static_cast<std::uint32_t>(child.pid), process};
    // A stop asked between the check above and now found no program to end.
    const bool outlives = lifetime == platform::ChildLifetime::outlives_launcher;
    if (process && jobs::note_running_program(*target.job, process, outlives)) platform::stop_process_tree(process);
    if (on_started) {
        try {
            on_started(program);
        } catch (...) {
            // A hook never fails the run: the child runs whatever it did.
        }
    }

    std::shared_ptr<jobs::HarnessWatch> watch;
    if (auto held = target.job->lock())
        if ((*held)->harness_watch && (*held)->stage == playing_stage) watch = (*held)->harness_watch;

    RunThreads threads;
    if (watch) {
        watch->mark_started();
        threads.watcher = start_thread([&threads, watch, &target, program] {
            try {
                watch_harness_stop(threads.watcher_stop, *watch, target.job, program, target.harness_stop_grace);
            } catch (...) {
                // A watcher that fails leaves the run unwatched, not failed.
            }
        });
    }
    if (auto held = target.job->lock()) record_run_start(**held, command, platform::clock().steady_now());
    start_readers(threads, target, child, std::move(handler), watch);
    bool samples_memory = false;
    if (auto held = target.job->lock()) samples_memory = ((*held)->session || watch) && !(*held)->through_runner;
    if (samples_memory) {
        threads.sampler = start_thread([&threads, pid = child.pid] {
            try {
                threads.peaks = sample_memory_until_stopped(threads.sampler_stop, pid);
            } catch (...) {
                // No peaks from a sampler that failed.
            }
        });
    }

    child.input.reset();  // a piped standard input ends here: the caller wrote nothing to it
    const std::expected<platform::ChildExit, std::string> exit = platform::wait_for_exit(child.pid);

    threads.sampler_stop.set();
    join(threads.sampler);
    const platform::MemoryPeaks peaks = threads.peaks.value_or(platform::MemoryPeaks{});
    if (auto held = target.job->lock()) record_run_end(**held, exit ? std::optional(*exit) : std::nullopt, peaks);
    threads.watcher_stop.store(true, std::memory_order_release);
    join(threads.watcher);
    if (watch && exit) watch->record_exit(*exit, peaks.ram, peaks.vram);
    // The readers end when every process holding the pipes has let go,
    // programs the child left behind included; until then the child stays
    // unreaped, so the job's stop can still reach its whole group.
    join(threads.output_reader);
    join(threads.error_reader);
    if (process) {
        jobs::forget_running_program(*target.job, process);
        process->reap();
    } else {
        platform::reap_child(child.pid);
    }

    // The play session's summary, once every line of the run has been read.
    if (auto held = target.job->lock())
        if ((*held)->session)
            if (std::string summary = (*held)->session->summary_lines(); !summary.empty())
                (*held)->log.push_back(std::move(summary));
    if (threads.is_missing_a_reader)
        return std::unexpected(fmt::format("could not read the output of {}: no thread could be started for it",
                                           platform::program_debug_text(command.program)));
    return result_of(command, exit);
}

void store_child_in_job(const jobs::SharedJob& job, const StartedProgram& program) {
    if (auto held = job->lock()) {
        (*held)->pid = static_cast<pid_t>(program.pid);
        (*held)->child = program.process;
    }
}

RunTarget run_target(const jobs::JobContext& context) {
    RunTarget target{context.job, context.changed, nullptr, {}};
    if (context.services) {
        target.workspace = context.services->workspace;
        target.machine = context.services->machine;
    }
    return target;
}

RunOutcome run_logged(const RunTarget& target, const platform::Command& command) {
    return run_logged_with(target, command, {}, {});
}

RunOutcome run_logged_cargo(const RunTarget& target, const platform::Command& command, const CargoArtifacts& artifacts) {
    return run_logged_with(target, command,
                           [artifacts](std::string_view line, bool is_stdout, std::string& scratch) {
                               return cargo_line(artifacts, line, is_stdout, scratch);
                           },
                           {});
}

RunOutcome run_logged_stoppable(const RunTarget& target, const platform::Command& command) {
    return run_logged_with(target, command, {},
                           [job = target.job](const StartedProgram& program) { store_child_in_job(job, program); });
}

RunOutcome run_logged_warm_up(const RunTarget& target, const platform::Command& command) {
    return run_logged_stoppable(target, command);
}

RunOutcome run_logged_play(const RunTarget& target, const platform::Command& command, const OnStarted& on_started) {
    return run_logged_with(target, command, {}, on_started, platform::ChildLifetime::outlives_launcher);
}

RunOutcome run_logged_console(const RunTarget& target, const platform::Command& command, const OnStarted& on_started) {
    return run_logged_with(target, command, {}, on_started, platform::ChildLifetime::outlives_launcher);
}

RunOutcome run_logged_streamline(const RunTarget& target, const platform::Command& command, const OnStarted& on_started) {
    return run_logged_with(target, command, {}, on_started, platform::ChildLifetime::outlives_launcher);
}

}  // namespace kelvoranth::runner
