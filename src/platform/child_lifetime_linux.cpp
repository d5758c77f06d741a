// The spawning thread and the group keeper (see child_lifetime_linux.h).
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/child_lifetime_linux.h"
#include "platform/lasting.h"

namespace kelvoranth::platform {
namespace {

// One caller's work at a time, handed over under the mutex.
struct SpawningThread {
    std::mutex mutex;
    std::condition_variable changed;
    const std::function<void()>* work = nullptr;  // under mutex
    std::uint64_t handed = 0;                     // under mutex
    std::uint64_t finished = 0;                   // under mutex
    bool is_started = false;                      // under mutex

    [[noreturn]] void serve() {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return finished < handed; });
            const std::function<void()>* next = work;
            lock.unlock();
            (*next)();
            lock.lock();
            work = nullptr;
            ++finished;
            changed.notify_all();
        }
    }
};

SpawningThread& spawning_thread() {
    // Never destroyed: the thread serves until the process ends, and a child
    // it forked is tied to it for as long.
    static Lasting<SpawningThread> thread;
    return thread.value;
}

struct KeeperMessage {
    std::int32_t is_kept = 0;  // 1: keep the group, 0: leave it
    std::int32_t leader = 0;
};

// The most groups the keeper holds at once; a launcher runs a handful.
constexpr std::size_t kept_groups_cap = 4096;
// Between the keeper's TERM and its KILL: the launcher is gone, so nobody
// waits for a slow program's clean exit, but git and cargo get the moment
// they need to drop their lock files.
constexpr long keeper_grace_steps = 20;
constexpr long keeper_step_ns = 50'000'000;

// Names a forked copy as the process list shows it, by the system call
// itself: a sanitizer's prctl takes the lock of its list of threads, which
// another thread of the launcher may have held at the fork, and the copy
// would wait for it for ever.
void name_forked_copy(const char* name) noexcept { ::syscall(SYS_prctl, PR_SET_NAME, name, 0UL, 0UL, 0UL); }

// The keeper's whole life, in a forked copy of a process that may run many
// threads: system calls only, no allocation, no lock.
[[noreturn]] void keep_groups_until_closed(int channel) {
    // The launcher's descriptors go first, before anything that could wait:
    // its locks and pipes must not live on in the keeper (a lock held here
    // would outlast the launcher's release of it, and whoever reads the
    // launcher's output would never see it end).
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0)
        for (int stream = 0; stream < 3; ++stream) ::dup2(null, stream);
    constexpr int kept_channel = 3;
    if (channel != kept_channel) ::dup2(channel, kept_channel);
    if (::close_range(kept_channel + 1, ~0U, 0) != 0)
        for (int fd = kept_channel + 1; fd < 65536; ++fd) ::close(fd);
    ::setsid();  // out of the launcher's group: a Ctrl+C aimed at it spares the keeper
    name_forked_copy("kelvoranth-keep");
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &default_action, nullptr);
    // Every signal stays blocked (the spawning thread's mask), SIGKILL aside.

    std::array<pid_t, kept_groups_cap> groups{};
    std::size_t count = 0;
    while (true) {
        KeeperMessage message;
        const ssize_t got = ::recv(kept_channel, &message, sizeof message, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof message)) break;  // closed: the launcher has ended
        if (message.leader <= 1) continue;
        std::size_t at = 0;
        while (at < count && groups[at] != message.leader) ++at;
        if (message.is_kept == 1 && at == count && count < groups.size()) groups[count++] = message.leader;
        if (message.is_kept == 0 && at < count) groups[at] = groups[--count];
    }
    for (std::size_t i = 0; i < count; ++i) ::kill(-groups[i], SIGTERM);
    for (long step = 0; step < keeper_grace_steps; ++step) {
        bool is_any_left = false;
        for (std::size_t i = 0; i < count; ++i) is_any_left = is_any_left || ::kill(-groups[i], 0) == 0;
        if (!is_any_left) ::_exit(0);
        const timespec pause{0, keeper_step_ns};
        ::nanosleep(&pause, nullptr);
    }
    for (std::size_t i = 0; i < count; ++i) ::kill(-groups[i], SIGKILL);
    ::_exit(0);
}

// The launcher's end of the keeper's socket; -1 until the keeper runs, and
// for good when it could not be started.
std::atomic<int> keeper_channel{-1};
bool was_keeper_tried = false;  // spawning thread only

void start_keeper_once() {
    if (was_keeper_tried) return;
    was_keeper_tried = true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(ends[0]);
        keep_groups_until_closed(ends[1]);
    }
    ::close(ends[1]);
    if (keeper < 0) {
        ::close(ends[0]);
        return;
    }
    // Nobody reaps the keeper: it ends only after the launcher has.
    keeper_channel.store(ends[0], std::memory_order_release);
}

void tell_keeper(bool is_kept, pid_t leader) {
    const int channel = keeper_channel.load(std::memory_order_acquire);
    if (channel < 0) return;
    const KeeperMessage message{is_kept ? 1 : 0, static_cast<std::int32_t>(leader)};
    // MSG_NOSIGNAL: a keeper someone killed must not take the launcher with it.
    while (::send(channel, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

}  // namespace

void reset_signals_in_forked_child() noexcept {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &default_action, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

namespace {

// The read end every output heir watches: the launcher holds the write end
// for its whole life and never writes, so the read end sees its end only
// when the launcher is gone. Both close on exec; spawning thread only.
int launcher_life_read = -1;
int launcher_life_write = -1;

bool make_launcher_life_pipe() {
    if (launcher_life_read >= 0) return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    launcher_life_read = ends[0];
    launcher_life_write = ends[1];
    return true;
}

// The heir's whole life, in a forked copy: system calls only. Its
// descriptors: 3 the launcher's life, 4 and 5 the child's output pipes.
[[noreturn]] void inherit_output(int life, int output_read, int error_read) {
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0)
        for (int stream = 0; stream < 3; ++stream) ::dup2(null, stream);
    const int sources[3] = {life, output_read, error_read};
    // Moved out of the way first, so no dup2 below lands on a source not yet moved.
    int moved[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i)
        if (sources[i] >= 0) moved[i] = ::fcntl(sources[i], F_DUPFD, 10);
    // Without the launcher's life to watch it would read beside the launcher.
    if (moved[0] < 0) ::_exit(1);
    for (int i = 0; i < 3; ++i)
        if (moved[i] >= 0) ::dup2(moved[i], 3 + i);
    // The launcher's locks, sockets and other pipes stay the launcher's.
    if (::close_range(6, ~0U, 0) != 0)
        for (int fd = 6; fd < 65536; ++fd) ::close(fd);
    ::setsid();
    name_forked_copy("kelvoranth-heir");
    reset_signals_in_forked_child();

    pollfd watched[3] = {{3, POLLIN, 0}, {moved[1] >= 0 ? 4 : -1, 0, 0}, {moved[2] >= 0 ? 5 : -1, 0, 0}};
    bool is_launcher_gone = false;
    while (watched[1].fd >= 0 || watched[2].fd >= 0) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            ::_exit(1);
        }
        if (!is_launcher_gone && watched[0].revents != 0) {
            // The launcher is gone: from now on the heir is the reader.
            is_launcher_gone = true;
            watched[0].fd = -1;
            for (int i = 1; i < 3; ++i) watched[i].events = POLLIN;
            continue;
        }
        for (int i = 1; i < 3; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0) continue;
            if (!is_launcher_gone) {
                // The child let go of this pipe while the launcher read it.
                if ((watched[i].revents & (POLLHUP | POLLERR)) != 0) watched[i].fd = -1;
                continue;
            }
            char dropped[4096];
            const ssize_t got = ::read(watched[i].fd, dropped, sizeof dropped);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) watched[i].fd = -1;
        }
    }
    ::_exit(0);
}

// A copy of the process made by a fork without an exec has no spawning
// thread: its first start makes its own, and its own keeper, since the
// keeper must learn of the launcher's end, not of the copy's. Also runs in
// every child forked here before its exec, so it only resets memory and
// closes a descriptor.
void forget_spawning_in_forked_copy() {
    SpawningThread& thread = spawning_thread();
    new (&thread.mutex) std::mutex();
    new (&thread.changed) std::condition_variable();
    thread.work = nullptr;
    thread.handed = 0;
    thread.finished = 0;
    thread.is_started = false;
    if (const int channel = keeper_channel.exchange(-1); channel >= 0) ::close(channel);
    was_keeper_tried = false;
    // Its heirs watch the copy's life, not the launcher's.
    for (int* end : {&launcher_life_read, &launcher_life_write})
        if (*end >= 0) ::close(std::exchange(*end, -1));
}

}  // namespace

bool run_on_spawning_thread(const std::function<void()>& work) {
    SpawningThread& thread = spawning_thread();
    std::unique_lock lock(thread.mutex);
    if (!thread.is_started) {
        static const bool is_fork_handled = ::pthread_atfork(nullptr, nullptr, forget_spawning_in_forked_copy) == 0;
        (void)is_fork_handled;
        try {
            std::thread([&thread] { thread.serve(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        thread.is_started = true;
    }
    thread.changed.wait(lock, [&thread] { return thread.work == nullptr; });
    thread.work = &work;
    const std::uint64_t ticket = ++thread.handed;
    thread.changed.notify_all();
    thread.changed.wait(lock, [&thread, ticket] { return thread.finished >= ticket; });
    return true;
}

void start_child_group_keeper() { start_keeper_once(); }

void keep_child_group(pid_t leader) { tell_keeper(true, leader); }

void start_output_heir(int output_read, int error_read) {
    if ((output_read < 0 && error_read < 0) || !make_launcher_life_pipe()) return;
    // Forked twice, so the heir is nobody's child here and needs no reaping;
    // by _Fork, which runs no fork handlers: the copy's handler would close
    // the very pipe the heir is to watch.
    const int life = launcher_life_read;
    const pid_t first = ::_Fork();
    if (first == 0) {
        if (::_Fork() == 0) inherit_output(life, output_read, error_read);
        ::_exit(0);
    }
    if (first < 0) return;
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(first), &info, WEXITED) != 0 && errno == EINTR) {
    }
}

void release_child_group(pid_t leader) { tell_keeper(false, leader); }

}  // namespace kelvoranth::platform
