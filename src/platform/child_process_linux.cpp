// Starting children: vfork on the spawning thread, so the child shares the
// launcher's memory until its exec as posix_spawn's does (which cannot ask
// for the parent-death signal), then only raw system calls until the exec. No shell, a session of their own, pipes that
// only the child's standard streams inherit.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/child_exec_linux.h"
#include "platform/child_lifetime_linux.h"
#include "platform/child_process.h"
#include "platform/env.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// What a child's output pipe holds before the child waits for its reader.
constexpr int output_pipe_bytes = 1 << 20;

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// Both ends close on exec: only the dup2 onto a standard stream reaches the
// child, so no other child started meanwhile keeps a pipe of this one open.
int make_pipe(Pipe& pipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
    pipe.read.reset(ends[0]);
    pipe.write.reset(ends[1]);
    return 0;
}

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool is_runnable_file(const fs::path& candidate) {
    struct stat info {};
    return ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
}

// A bare name in the folders of the child's own PATH. Empty entries, which
// would mean the working folder, are skipped: a program is never picked up
// from wherever the child happens to start.
std::optional<fs::path> find_on_path(const std::string& name, const std::optional<std::string>& path_value,
                                     const std::optional<fs::path>& working_dir) {
    const std::string_view folders = path_value ? std::string_view(*path_value) : std::string_view("/usr/bin:/bin");
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string_view folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        fs::path candidate = fs::path(folder) / name;
        if (candidate.is_relative() && working_dir) candidate = *working_dir / candidate;
        if (is_runnable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

std::string start_failure(const Command& command, std::string_view reason) {
    return "could not start " + program_debug_text(command.program) + ": " + std::string(reason);
}

// The errno the child reported, or 0 once its exec closed the pipe.
int read_exec_report(const UniqueFd& report) {
    int failure = 0;
    ssize_t got = 0;
    while ((got = ::read(report.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof failure) ? failure : 0;
}

std::optional<std::string> invalid_text(const Command& command,
                                        const std::vector<std::pair<std::string, std::string>>& environment) {
    bool has_nul = holds_nul(command.program.native());
    for (const std::string& argument : command.args) has_nul = has_nul || holds_nul(argument);
    if (command.working_dir) has_nul = has_nul || holds_nul(command.working_dir->native());
    for (const auto& [name, value] : environment) {
        if (name.empty() || name.find('=') != std::string::npos)
            return "an environment variable name is empty or holds \"=\"";
        has_nul = has_nul || holds_nul(name) || holds_nul(value);
    }
    if (has_nul) return "a text of the command holds a NUL byte";
    return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> child_environment(const Command& command) {
    std::vector<std::pair<std::string, std::string>> environment = env_vars();
    for (const EnvChange& change : command.env()) {
        const auto at =
            std::ranges::lower_bound(environment, change.name, {}, &std::pair<std::string, std::string>::first);
        const bool present = at != environment.end() && at->first == change.name;
        if (change.value && present)
            at->second = *change.value;
        else if (change.value)
            environment.emplace(at, change.name, *change.value);
        else if (present)
            environment.erase(at);
    }
    return environment;
}

std::expected<StartedChild, std::string> start_child(const Command& command, ChildStreams streams,
                                                     ChildLifetime lifetime) {
    const std::vector<std::pair<std::string, std::string>> environment = child_environment(command);
    if (auto invalid = invalid_text(command, environment)) return std::unexpected(start_failure(command, *invalid));

    fs::path program = command.program;
    if (!program.empty() && program.native().find('/') == std::string::npos) {
        std::optional<std::string> path_value;
        const auto path_entry =
            std::ranges::lower_bound(environment, std::string("PATH"), {}, &std::pair<std::string, std::string>::first);
        if (path_entry != environment.end() && path_entry->first == "PATH") path_value = path_entry->second;
        auto found = find_on_path(program.native(), path_value, command.working_dir);
        if (!found) return std::unexpected(start_failure(command, "program not found"));
        program = std::move(*found);
    }

    Pipe input, output, error;
    for (auto [wanted, pipe] :
         {std::pair{command.input == ChildInput::pipe, &input}, std::pair{streams.output == ChildStream::pipe, &output},
          std::pair{streams.error == ChildStream::pipe, &error}})
        if (wanted)
            if (const int failed = make_pipe(*pipe); failed != 0)
                return std::unexpected(start_failure(command, os_error_text(failed)));
    // A program that writes fast fills the system's small default pipe
    // whenever its reader is off the processor for a moment, and then waits;
    // a larger pipe lets it write on meanwhile. Where the system allows less,
    // the default stays.
    for (Pipe* pipe : {&output, &error})
        if (pipe->read) (void)::fcntl(pipe->read.get(), F_SETPIPE_SZ, output_pipe_bytes);

    std::vector<std::string> argument_texts;
    argument_texts.reserve(command.args.size() + 1);
    argument_texts.push_back(command.program.native());
    argument_texts.insert(argument_texts.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv;
    for (std::string& text : argument_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_texts;
    environment_texts.reserve(environment.size());
    for (const auto& [name, value] : environment) environment_texts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment_texts) envp.push_back(text.data());
    envp.push_back(nullptr);

    Pipe report;
    if (const int failed = make_pipe(report); failed != 0)
        return std::unexpected(start_failure(command, os_error_text(failed)));
    const bool ends_with_launcher = lifetime == ChildLifetime::ends_with_launcher;
    const ExecPlan plan{.program = program.c_str(),
                        .argv = argv.data(),
                        .envp = envp.data(),
                        .working_dir = command.working_dir ? command.working_dir->c_str() : nullptr,
                        .input = input.read ? input.read.get() : -1,
                        .output = output.write ? output.write.get() : -1,
                        .error = error.write ? error.write.get() : -1,
                        .report = report.write.get(),
                        .launcher = ::getpid(),
                        .ends_with_launcher = ends_with_launcher};
    pid_t pid = -1;
    int start_error = 0;
    const bool was_run = run_on_spawning_thread([&] {
        if (ends_with_launcher) start_child_group_keeper();
        // The spawning thread keeps every signal blocked, so none reaches
        // the child before its exec puts the defaults back.
        pid = ::vfork();
        if (pid == 0) exec_in_child(plan);
        if (pid < 0) start_error = errno;
        if (pid > 0 && ends_with_launcher) keep_child_group(pid);
        if (pid > 0 && !ends_with_launcher)
            start_output_heir(output.read ? output.read.get() : -1, error.read ? error.read.get() : -1);
    });
    if (!was_run) return std::unexpected(start_failure(command, "no thread could be started to start it from"));
    if (pid < 0) return std::unexpected(start_failure(command, os_error_text(start_error)));
    report.write.reset();
    input.read.reset();
    output.write.reset();
    error.write.reset();
    if (const int failed = read_exec_report(report.read); failed != 0) {
        reap_child(pid);
        return std::unexpected(start_failure(command, os_error_text(failed)));
    }
    return StartedChild{pid, std::move(input.write), std::move(output.read), std::move(error.read)};
}

std::expected<ChildExit, std::string> wait_for_exit(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR) return std::unexpected(os_error_text(errno));
    if (info.si_code == CLD_EXITED) return ChildExit{info.si_status, std::nullopt};
    return ChildExit{std::nullopt, info.si_status};
}

void reap_child(pid_t pid) {
    release_child_group(pid);
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED) != 0 && errno == EINTR) {
    }
}

std::string exit_status_text(const ChildExit& exit) {
    if (exit.code) return "exit code: " + std::to_string(*exit.code);
    const int signal = exit.signal.value_or(0);
    std::string text = "signal: " + std::to_string(signal);
    if (const char* name = ::sigabbrev_np(signal); name != nullptr) text += " (SIG" + std::string(name) + ")";
    return text;
}

std::string os_error_text(int error_number) {
    char buffer[256];
    // The GNU strerror_r: its answer may or may not be the buffer.
    const char* message = ::strerror_r(error_number, buffer, sizeof buffer);
    return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace kelvoranth::platform
