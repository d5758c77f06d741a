// The child-input writer. A write into a pipe whose reader has gone raises
// SIGPIPE, and its default action ends the whole launcher. Pipes take no
// MSG_NOSIGNAL (that is for sockets), and ignoring the signal for the whole
// process would change it for every other thread and, through exec, for
// every child that inherits an ignored SIGPIPE. So the writer blocks SIGPIPE
// on its own thread only: the write then fails with EPIPE, and the signal it
// raised, left pending on this thread, is taken back before the mask is
// restored, so it is never delivered.
#include "platform/child_input.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/threads.h"

namespace kelvoranth::platform {
namespace {

// The largest count one write is given; the system may write less.
constexpr std::size_t largest_write = 0xFFFFFFFFU;

bool is_sigpipe_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

class SigpipeBlocked {
public:
    SigpipeBlocked() {
        sigemptyset(&sigpipe_);
        sigaddset(&sigpipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &sigpipe_, &previous_);
        // A SIGPIPE someone else sent before is not ours to take.
        was_pending_ = is_sigpipe_pending();
    }
    ~SigpipeBlocked() {
        if (raised_ && !was_pending_ && is_sigpipe_pending()) {
            const timespec no_wait{};
            while (sigtimedwait(&sigpipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

    void note_broken_pipe() noexcept { raised_ = true; }

private:
    sigset_t sigpipe_{};
    sigset_t previous_{};
    bool was_pending_ = false;
    bool raised_ = false;
};

void write_all(const UniqueFd& pipe, std::string_view rest) {
    SigpipeBlocked blocked;
    while (!rest.empty()) {
        const ssize_t written = ::write(pipe.get(), rest.data(), std::min(rest.size(), largest_write));
        if (written > 0) {
            rest.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EPIPE) blocked.note_broken_pipe();
        // Nothing written, the child closed its input, or another failure:
        // the rest is dropped without a word.
        return;
    }
}

struct InputForChild {
    std::string bytes;
    UniqueFd pipe;
};

}  // namespace

void write_child_input(std::string bytes, UniqueFd pipe) noexcept {
    if (pipe) write_all(pipe, bytes);
    pipe.reset();  // before the text goes: the child sees its end of input at once
}

std::expected<void, std::string> start_child_input_writer(std::string bytes, UniqueFd pipe) {
    // Shared, because a thread body must be copyable; only the thread uses it.
    auto input = std::make_shared<InputForChild>(InputForChild{std::move(bytes), std::move(pipe)});
    return start_detached([input] { write_child_input(std::move(input->bytes), std::move(input->pipe)); });
}

}  // namespace kelvoranth::platform
