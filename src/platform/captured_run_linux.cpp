/*
 * Starts a program, gathers its piped outputs in a poll loop, then waits for its end. One deadline
 * spans all of this, and passing it or the byte limit kills the child's process group. The child
 * is reaped last on every path, because its pid also names the group to kill and must not be
 * reused before then.
 */
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/captured_run.h"
#include "platform/clock.h"

namespace kelvoranth::platform {
namespace {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

int poll_wait_ms(const Deadline& deadline) {
    if (!deadline) return -1;
    // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - clock().steady_now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

bool passed(const Deadline& deadline) { return deadline && clock().steady_now() >= *deadline; }

enum class ReadEnd : unsigned char { closed, timed_out, too_much };

// A read shorter than this came from a program that writes a line or a few
// at a time.
constexpr std::size_t gather_below_bytes = 4096;

// Reads both pipes until each has closed, the deadline came or they passed
// `most_bytes` together.
ReadEnd read_outputs(UniqueFd& output, UniqueFd& error, std::string& output_text, std::string& error_text,
                     const Deadline& deadline, const CaptureChoice& choice) {
    const std::optional<std::size_t>& most_bytes = choice.most_bytes;
    std::array<char, 8192> buffer{};
    while (output || error) {
        // poll skips a negative descriptor and reports no events for it, so a closed or dropped
        // stream keeps its slot.
        std::array<pollfd, 2> watch{{{output ? output.get() : -1, POLLIN, 0}, {error ? error.get() : -1, POLLIN, 0}}};
        const int ready = ::poll(watch.data(), watch.size(), poll_wait_ms(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return ReadEnd::timed_out;
        if (ready == 0) {
            if (passed(deadline)) return ReadEnd::timed_out;
            continue;
        }
        bool small_read = false;
        const auto drain = [&](UniqueFd& fd, const pollfd& state, std::string& text) {
            // Tests for any event, not just POLLIN: a hang-up may come alone, and the read must
            // then see the end to close the pipe.
            if (!fd || state.revents == 0) return;
            const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
            if (n > 0) {
                text.append(buffer.data(), static_cast<std::size_t>(n));
                small_read = small_read || static_cast<std::size_t>(n) < gather_below_bytes;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                fd.reset();
            }
        };
        drain(output, watch[0], output_text);
        drain(error, watch[1], error_text);
        // Checked after both reads, so the texts may overshoot by up to two buffers (16384 bytes);
        // exactly `most_bytes` still passes.
        if (most_bytes && output_text.size() + error_text.size() > *most_bytes) return ReadEnd::too_much;
        if (choice.gather_pause && small_read && (output || error)) clock().sleep_for(*choice.gather_pause);
    }
    return ReadEnd::closed;
}

// The child's end, left unreaped; none when the deadline came first.
std::optional<std::expected<ChildExit, std::string>> wait_until(pid_t pid, const Deadline& deadline) {
    if (!deadline) return wait_for_exit(pid);
    while (true) {
        siginfo_t info{};
        // WNOWAIT leaves the child unreaped. With WNOHANG a child still running also gives 0, but
        // `si_pid` stays 0, which the next test tells apart.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) {
            if (errno == EINTR) continue;
            return std::unexpected(os_error_text(errno));
        }
        if (info.si_pid == pid) return wait_for_exit(pid);
        if (passed(deadline)) return std::nullopt;
        // A program can close its outputs and run on, so its end is looked for every 5 ms until
        // the deadline.
        clock().sleep_for(std::chrono::milliseconds(5));
    }
}

// The child is not reaped yet, so its group id is still its own.
void kill_group_and_reap(pid_t pid) {
    ::killpg(pid, SIGKILL);
    reap_child(pid);
}

}  // namespace

std::expected<CapturedRun, std::string> run_captured(const Command& command, CaptureChoice choice) {
    const ChildStreams streams{choice.output ? ChildStream::pipe : ChildStream::null_device,
                               choice.error ? ChildStream::pipe : ChildStream::null_device};
    // Taken before the start, so the time spent starting counts against the limit.
    const Deadline deadline =
        choice.time_limit ? Deadline(clock().steady_now() + *choice.time_limit) : Deadline(std::nullopt);
    auto child = start_child(command, streams);
    if (!child) return std::unexpected(std::move(child.error()));
    child->input.reset();

    CapturedRun run;
    // With both outputs dropped this returns `closed` at once, and `wait_until` alone enforces the
    // time limit.
    switch (read_outputs(child->output, child->error, run.output, run.error, deadline, choice)) {
        case ReadEnd::closed: break;
        case ReadEnd::timed_out:
            kill_group_and_reap(child->pid);
            return std::unexpected(timed_out_text(*choice.time_limit));
        case ReadEnd::too_much:
            kill_group_and_reap(child->pid);
            return std::unexpected(too_much_output_text(*choice.most_bytes));
    }
    auto exit = wait_until(child->pid, deadline);
    // The outer optional is empty when the deadline passed; a failed wait is the error inside it.
    if (!exit) {
        kill_group_and_reap(child->pid);
        return std::unexpected(timed_out_text(*choice.time_limit));
    }
    // Comes before the error check, so a failed wait does not leave the child unreaped.
    reap_child(child->pid);
    if (!*exit) return std::unexpected(std::move(exit->error()));
    run.exit = **exit;
    return run;
}

}  // namespace kelvoranth::platform
