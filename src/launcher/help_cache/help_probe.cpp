#include "launcher/help_cache/help_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/handles.h"
#include "records/utf8.h"

extern char** environ;

namespace kelvoranth::help_cache {
namespace {

using platform::UniqueFd;

class SpawnActions {
public:
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

std::optional<pid_t> spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           int output_fd) {
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok()) return std::nullopt;
    // Its own group (leader: the child), so a time-out kills what it started too.
    if (::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP) != 0 ||
        ::posix_spawnattr_setpgroup(attributes.get(), 0) != 0)
        return std::nullopt;
    if (::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
        ::posix_spawn_file_actions_adddup2(actions.get(), output_fd, STDOUT_FILENO) != 0 ||
        ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0)
        return std::nullopt;

    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(program.native());
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

int remaining_ms(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - platform::clock().steady_now());
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// Reads until end of output or the deadline; true at end of output.
bool read_until_closed(int fd, std::string& out, std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    while (true) {
        const int wait = remaining_ms(deadline);
        if (wait == 0) return false;
        pollfd watch{.fd = fd, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&watch, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;  // the deadline is checked at the top
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return n == 0;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// The exit status, or none when the program still runs at the deadline.
std::optional<int> wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (remaining_ms(deadline) == 0) return std::nullopt;
        platform::clock().sleep_for(std::chrono::milliseconds(5));
    }
}

void kill_and_reap(pid_t pid) {
    // The child is not reaped yet, so its group id cannot belong to anyone else.
    ::killpg(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::optional<std::string> run_probe(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                     std::chrono::milliseconds timeout) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    const auto deadline = platform::clock().steady_now() + timeout;
    const auto pid = spawn(program, arguments, write_end.get());
    write_end.reset();
    if (!pid) return std::nullopt;

    std::string output;
    if (!read_until_closed(read_end.get(), output, deadline)) {
        kill_and_reap(*pid);
        return std::nullopt;
    }
    const auto status = wait_until(*pid, deadline);
    if (!status) {
        kill_and_reap(*pid);
        return std::nullopt;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return records::repair_utf8(output);
}

}  // namespace kelvoranth::help_cache
