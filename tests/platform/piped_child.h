#pragma once
// A real child program for the process tests, started with posix_spawn: its
// standard input and output are pipes to the test, its standard error is the
// test's. Kept minimal on purpose: the product's own process start is not
// what these tests are about.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/handles.h"

extern char** environ;

namespace kelvoranth::platform::fixtures {

struct PipedChild {
    pid_t pid = -1;
    UniqueFd input;   // the write end of the child's standard input
    UniqueFd output;  // the read end of the child's standard output

    // Waits for the child; its exit status as waitpid gives it, -1 on failure.
    int wait() {
        int status = 0;
        if (pid <= 0) return -1;
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return -1;
        pid = -1;
        return status;
    }
    // The input ends first: a child still reading it would never end.
    ~PipedChild() {
        input.reset();
        (void)wait();
    }
    PipedChild() = default;
    PipedChild(PipedChild&& other) noexcept
        : pid(std::exchange(other.pid, -1)), input(std::move(other.input)), output(std::move(other.output)) {}
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;
    PipedChild& operator=(PipedChild&&) = delete;
};

// Starts `argv` (looked up in PATH); pid stays -1 when it cannot start.
// Both pipes are opened close-on-exec, so the child holds only its own ends.
inline PipedChild spawn_piped(const std::vector<std::string>& argv) {
    PipedChild child;
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) return child;
    UniqueFd child_in(to_child[0]);
    child.input.reset(to_child[1]);
    if (::pipe2(from_child, O_CLOEXEC) != 0) return child;
    UniqueFd child_out(from_child[1]);
    child.output.reset(from_child[0]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_in.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_out.get(), STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) child.pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Everything the child writes until it (and whoever shares its output) ends.
inline std::string read_to_end(const UniqueFd& output) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(output.get(), buffer, sizeof buffer);
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            return bytes;
    }
}

}  // namespace kelvoranth::platform::fixtures
