// The spawning thread and the group keeper (see child_lifetime_linux.h).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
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

// The keeper's whole life, in a forked copy of a process that may run many
// threads: system calls only, no allocation, no lock.
[[noreturn]] void keep_groups_until_closed(int channel) {
    ::setsid();  // out of the launcher's group: a Ctrl+C aimed at it spares the keeper
    ::prctl(PR_SET_NAME, "kelvoranth-keep", 0, 0, 0);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &default_action, nullptr);
    // Every signal stays blocked (the spawning thread's mask), SIGKILL aside.
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0)
        for (int stream = 0; stream < 3; ++stream) ::dup2(null, stream);
    constexpr int kept_channel = 3;
    if (channel != kept_channel) ::dup2(channel, kept_channel);
    // The launcher's locks and pipes must not live on in the keeper: a lock
    // held here would outlast the launcher's release of it.
    if (::close_range(kept_channel + 1, ~0U, 0) != 0)
        for (int fd = kept_channel + 1; fd < 65536; ++fd) ::close(fd);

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

void release_child_group(pid_t leader) { tell_keeper(false, leader); }

}  // namespace kelvoranth::platform
