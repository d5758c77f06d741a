#include "platform/console_signals.h"

#include <signal.h>

#include <atomic>

namespace kelvoranth::platform {
namespace {

// A signal handler may touch nothing but lock-free atomics: these marks are
// the one place it reaches, so they have to live outside any object.
std::atomic<bool> stop_asked{false};
std::atomic<int> first_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void note_stop_request(int signal_number) {
    int none = 0;
    first_signal.compare_exchange_strong(none, signal_number, std::memory_order_relaxed);
    stop_asked.store(true, std::memory_order_relaxed);
}

void set_action(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Reads and waits the signal interrupts go on: the mark is looked at
    // between polls, not by whoever was blocked.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void ignore_broken_pipes() { set_action(SIGPIPE, SIG_IGN); }

void hold_stop_requests() {
    // A closed terminal sends SIGHUP to our process group only: the job's
    // programs run in groups of their own and would build on as orphans.
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) set_action(signal_number, note_stop_request);
}

bool take_stop_request() { return stop_asked.exchange(false, std::memory_order_relaxed); }

std::optional<int> first_stop_signal() {
    const int signal_number = first_signal.load(std::memory_order_relaxed);
    if (signal_number == 0) return std::nullopt;
    return signal_number;
}

}  // namespace kelvoranth::platform
