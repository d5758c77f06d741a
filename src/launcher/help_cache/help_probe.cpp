#include "launcher/help_cache/help_probe.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/command.h"
#include "platform/handles.h"
#include "records/utf8.h"

namespace kelvoranth::help_cache {
namespace {

using platform::UniqueFd;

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
    platform::Command command;
    command.program = program;
    command.args = arguments;
    const auto deadline = platform::clock().steady_now() + timeout;
    // Its own session (so its own group, leader: the child), so a time-out
    // kills what it started too.
    auto child = platform::start_child(command, {platform::ChildStream::pipe, platform::ChildStream::null_device});
    if (!child) return std::nullopt;
    const pid_t pid = child->pid;
    const UniqueFd read_end = std::move(child->output);

    std::string output;
    if (!read_until_closed(read_end.get(), output, deadline)) {
        kill_and_reap(pid);
        return std::nullopt;
    }
    const auto status = wait_until(pid, deadline);
    if (!status) {
        kill_and_reap(pid);
        return std::nullopt;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return records::repair_utf8(output);
}

}  // namespace kelvoranth::help_cache
