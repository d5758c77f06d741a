#include "platform/console_signals.h"

#include <signal.h>

#include <atomic>

namespace kelvoranth::platform {
namespace {

// A signal handler may touch nothing but a lock-free atomic: this mark is the
// one place it reaches, so it has to live outside any object.
std::atomic<bool> stop_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void note_stop_request(int) { stop_asked.store(true, std::memory_order_relaxed); }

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
    set_action(SIGINT, note_stop_request);
    set_action(SIGTERM, note_stop_request);
}

bool take_stop_request() { return stop_asked.exchange(false, std::memory_order_relaxed); }

}  // namespace kelvoranth::platform
