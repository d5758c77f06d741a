/*
 * Starts an agent process in a project's clone, stops it, and passes the player's answers to its
 * approval requests. A start first checks its conditions, then makes the folders, configuration
 * files and log, then starts the child; only after that is the run stored in the shared slot and
 * its threads started, because they look it up there by run id. A stop only marks the run and
 * kills its process group, leaving the waiter thread to close it. Answers travel as files in the
 * run's approvals folder, and the slot's mutex guards the list of requests still waiting.
 */
#include "devmode/agent/runner.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <system_error>

#include "devmode/agent/launch.h"
#include "devmode/agent/run_threads_impl.h"
#include "launcher/jobs/log_files.h"
#include "platform/captured_run.h"
#include "platform/child_input.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::agent_runner {
namespace {

namespace fs = std::filesystem;

std::string failure(const fs::path& path, int error_number) {
    return platform::path_display_text(path) + ": " + platform::os_error_text(error_number);
}

// A folder of our own: made here, for this run only, readable by us alone.
// One that exists already is refused, so nobody can have prepared it.
std::expected<void, std::string> make_private_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (ec)
        return std::unexpected(platform::path_display_text(folder.parent_path()) + ": " + platform::error_code_text(ec));
    // Unlike create_directories, mkdir fails when the name exists. The mode applies from the
    // moment the folder is made, so there is no time at which others could open it.
    if (::mkdir(folder.c_str(), 0700) != 0) return std::unexpected(failure(folder, errno));
    return {};
}

std::expected<void, std::string> write_whole(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << content;
    // Flushed here so that a full disk shows up as an error now; the destructor would drop it
    // silently.
    if (out) out.flush();
    // A stream can fail without setting errno; EIO then stands in, so the message does not report
    // error 0.
    if (!out) return std::unexpected(failure(file, errno != 0 ? errno : EIO));
    return {};
}

// Failing to make the folder or open the file is no reason to refuse the run: the RunLog then
// simply gets a null file.
RunLog open_run_log(const fs::path& data_dir, std::string_view slug) {
    const fs::path folder = data_dir / "logs" / "agent-runs";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path file =
        folder / (std::string(slug) + "-" + jobs::utc_file_stamp(platform::clock().system_now()) + ".jsonl");
    // Opened for appending, and closed on exec so that the agent does not inherit the log.
    return RunLog(std::fopen(file.c_str(), "ae"));
}

// A preferred agent that is not installed is no error: the first installed one is taken instead.
// None only when nothing is installed.
std::optional<Agent> choose_agent(const devmode::DevMode& dev, const std::optional<std::string>& preferred) {
    const std::vector<Agent> installed = known_agents(*dev.programs);
    if (installed.empty()) return std::nullopt;
    if (preferred)
        for (const Agent& agent : installed)
            if (agent.id == *preferred) return agent;
    return installed.front();
}

platform::Command agent_command(const fs::path& program, const AgentLaunch& launch, const fs::path& clone_dir) {
    platform::Command command;
    command.program = program;
    command.args = launch.args;
    command.working_dir = clone_dir;
    // The pipe is filled later by the input writer that start_run_threads starts.
    command.input = platform::ChildInput::pipe;
    // The approvals folder is not set here: it reaches only the MCP server,
    // through its configuration, so the agent cannot find it to answer itself.
    for (const auto& [name, value] : launch.env) command.set_env(name, value);
    return command;
}

// The waiter's own copy of what it needs to follow the process, so it does not have to read the
// slot for it. Without a held process, pid alone is used.
struct StartedRun {
    std::string run_id;
    pid_t pid = -1;
    std::shared_ptr<const platform::HeldProcess> process;
};

// Steps after the run is stored: its threads, in order. A reader that cannot
// start leaves its pipe closed; a waiter that cannot start is done here, after
// the agent's group is ended, so the run never stays running for ever.
void start_run_threads(const devmode::DevMode& dev, StartedRun started, std::string agent_id, std::string input,
                       platform::StartedChild child) {
    (void)platform::start_child_input_writer(std::move(input), std::move(child.input));
    // A thread that fails to start stays unjoinable, which wait_for_agent_exit checks before
    // joining.
    std::thread output_reader;
    std::thread error_reader;
    try {
        output_reader = std::thread(translate_agent_output, dev.runs, started.run_id, agent_id, std::move(child.output));
    } catch (const std::system_error&) {
    }
    try {
        error_reader = std::thread(read_agent_stderr, dev.runs, started.run_id, std::move(child.error));
    } catch (const std::system_error&) {
    }
    (void)platform::start_detached(
        [slot = dev.runs, flag = dev.auto_approve, id = started.run_id] { watch_agent_approvals(slot, flag, id); });
    // The closure owns both reader threads and so cannot be copied. Behind a shared pointer it
    // outlives a failed start_detached and can still be called below. It must run only once, since
    // it moves the threads out.
    auto waiter = std::make_shared<std::move_only_function<void()>>(
        [slot = dev.runs, started, out = std::move(output_reader), err = std::move(error_reader)]() mutable {
            wait_for_agent_exit(slot, started.run_id, started.pid, started.process, std::move(out), std::move(err));
        });
    if (!platform::start_detached([waiter] { (*waiter)(); })) {
        // Killed first because the waiter, when run in place, returns only after the agent has
        // ended, and start_agent waits with it.
        if (started.process) (void)started.process->signal_group(SIGKILL);
        (*waiter)();
    }
}

}  // namespace

// Remainders come lowest digit first, so each goes in at the front: 1296 gives 0, 0, then 1, and
// with pid 7 the id is "100-7". The loop runs at least once, so 0 gives "0" and not an empty part.
std::string make_run_id(std::uint64_t unix_ms, std::uint64_t pid) {
    constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string base36;
    do {
        base36.insert(base36.begin(), digits[unix_ms % 36]);
        unix_ms /= 36;
    } while (unix_ms != 0);
    return base36 + "-" + std::to_string(pid);
}

// The slot lock is released after the first check and the slow steps run without it. Nothing
// checks again before the run is stored, so two starts must not overlap; callers keep them apart
// with the state lock.
std::expected<void, std::string> start_agent(const devmode::DevMode& dev, AgentStartRequest request) {
    {
        std::scoped_lock lock(dev.runs->mutex);
        if (dev.runs->run && dev.runs->run->running) return std::unexpected(std::string(already_running));
    }
    const std::optional<Agent> agent = choose_agent(dev, request.preferred_agent);
    if (!agent) return std::unexpected(std::string(no_agent));
    // A prompt of white space alone is refused like an empty one.
    const std::string prompt(platform::trim_white_space(request.prompt));
    if (prompt.empty()) return std::unexpected(std::string(no_prompt));
    std::error_code ec;
    // In a linked worktree or a submodule, .git is a regular file that names the real folder, so
    // both kinds are accepted.
    const fs::file_status git = fs::status(request.clone_dir / ".git", ec);
    if (ec || !(fs::is_directory(git) || fs::is_regular_file(git))) return std::unexpected(std::string(no_clone));
    // Not the cached answer: the program must be there now.
    const std::optional<fs::path> program = platform::find_program_on_path(agent->program);
    if (!program) return std::unexpected(std::string(no_agent));

    std::expected<fs::path, std::string> kit = dev.kit->write_kit(request.data_dir);
    if (!kit) return std::unexpected(std::move(kit.error()));

    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().system_now().time_since_epoch());
    // A clock set before 1970 gives a negative count, which would turn into a huge number when
    // made unsigned; it becomes 0 instead.
    const std::string run_id = make_run_id(static_cast<std::uint64_t>(std::max<std::int64_t>(now.count(), 0)),
                                           static_cast<std::uint64_t>(::getpid()));
    const fs::path approvals_dir = *kit / "approvals" / run_id;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    const fs::path run_dir = temp / ("kelvoranth-agent-" + run_id);
    const fs::path patches_dir = run_dir / "patches";
    if (auto made = make_private_folder(approvals_dir); !made) return std::unexpected(std::move(made.error()));
    if (auto made = make_private_folder(run_dir); !made) return std::unexpected(std::move(made.error()));
    // Made after run_dir, which is its parent.
    if (::mkdir(patches_dir.c_str(), 0700) != 0) return std::unexpected(failure(patches_dir, errno));

    const RunPaths paths{*kit / "kelvoranth-mcp.mjs", approvals_dir, run_dir, request.clone_dir};
    const std::string prompt_text =
        agent_prompt(request.repo, request.clone_dir, patches_dir, *agent, dev.kit->skill_text());
    AgentLaunch launch = build_launch(agent->id, paths, prompt_text, prompt);
    // These have to be on disk before the child starts, as it may read them at once.
    for (const auto& [file, content] : launch.files)
        if (auto written = write_whole(file, content); !written) return std::unexpected(std::move(written.error()));

    RunLog log = open_run_log(request.data_dir, request.slug);
    std::expected<platform::StartedChild, std::string> child =
        platform::start_child(agent_command(*program, launch, request.clone_dir));
    if (!child) {
        // Built again for the error text, because the first command was a temporary passed to
        // start_child.
        const platform::Command command = agent_command(*program, launch, request.clone_dir);
        return std::unexpected("Could not start " + std::string(agent->label) + ": " +
                               std::string(platform::start_failure_reason(command, child.error())));
    }
    std::shared_ptr<const platform::HeldProcess> process;
    // Reaping is left to the holder, which matches wait_for_agent_exit calling reap as its last
    // step. If holding fails, process stays null and signals go through the pid.
    if (std::optional<platform::HeldProcess> held =
            platform::HeldProcess::hold(child->pid, platform::HeldProcess::Reaping::by_holder))
        process = std::make_shared<const platform::HeldProcess>(std::move(*held));

    AgentRun run;
    run.log = std::move(log);
    run.run_id = run_id;
    run.repo = request.repo;
    run.approvals_dir = approvals_dir;
    run.private_words = request.private_words;
    run.child_pid = child->pid;
    run.process = process;
    run.agent_id = std::string(agent->id);
    run.changed = request.changed;
    // Written while no other thread can reach the run, so it needs no lock and comes before any
    // record the threads write.
    write_to_run_log(run, json::Object{{"agent", std::string(agent->id)},
                                       {"prompt", privacy::scrub_private_tokens(prompt, request.private_words)},
                                       {"repo", request.repo},
                                       {"type", "kelvoranth.start"}});
    {
        // Stored before the threads start, which would otherwise not find their run id and give
        // up. An ended run still in the slot is replaced here, and threads left from it stop
        // matching.
        std::scoped_lock lock(dev.runs->mutex);
        dev.runs->run = std::move(run);
    }
    request.changed.raise();
    start_run_threads(dev, StartedRun{run_id, child->pid, process}, std::string(agent->id), std::move(launch.input),
                      std::move(*child));
    return {};
}

// Does not end the run itself: running stays true until the waiter has seen the exit, so a new
// start is refused until then.
void stop_agent(const devmode::DevMode& dev) {
    std::scoped_lock lock(dev.runs->mutex);
    if (!dev.runs->run || !dev.runs->run->running) return;
    AgentRun& run = *dev.runs->run;
    // Set under the same lock that end_run needs, so the exit caused by the signal is reported as
    // a stop and not as a failure with error output.
    run.stop_requested = true;
    // The whole group, at once: the agent's tools end with it.
    if (run.process)
        (void)run.process->signal_group(SIGKILL);
    else if (run.child_pid)
        (void)::kill(-*run.child_pid, SIGKILL);  // not reaped while the run runs: still its group
    run.changed.raise();
}

// The lock is held from the check to the removal, so a request cannot be answered twice or lapse
// halfway through.
std::expected<void, std::string> answer_request(const devmode::DevMode& dev, std::string_view id, bool approved) {
    std::scoped_lock lock(dev.runs->mutex);
    // An id is missing here once it was answered, lapsed or closed with its run, and also when it
    // was approved automatically.
    if (!dev.runs->run || std::ranges::find(dev.runs->run->pending, id) == dev.runs->run->pending.end())
        return std::unexpected(std::string(not_waiting));
    AgentRun& run = *dev.runs->run;
    const std::optional<std::string> note = approved ? std::nullopt : std::optional<std::string>("the player denied it");
    // Written before anything else changes: if it fails, the request stays in pending and the
    // player can answer again.
    if (auto written = write_response(run.approvals_dir, id, approved, note); !written)
        return std::unexpected(std::move(written.error()));
    std::erase(run.pending, id);
    push_agent_event(run, AnswerEvent{std::string(id), approved, note});
    write_to_run_log(run, json::Object{{"approved", approved}, {"id", std::string(id)}, {"type", "kelvoranth.answer"}});
    return {};
}

}  // namespace kelvoranth::agent_runner
