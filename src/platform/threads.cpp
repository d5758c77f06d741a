/*
 * Starts helper threads in two ways. `start_detached` makes a thread through pthreads with an
 * explicit stack size and gives it ownership of a heap copy of the body. `HeldThreads` uses
 * `std::thread` and keeps each one until it is joined, either by a later `start` that finds its
 * flag set or by the destructor.
 */
#include "platform/threads.h"

#include <pthread.h>

#include <cstring>
#include <memory>
#include <system_error>

namespace kelvoranth::platform {
namespace {

void* run_body(void* raw) {
    // Takes over the pointer that `start_detached` releases, so the closure and its captures are
    // destroyed on this thread once the body returns.
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
    (*body)();
    return nullptr;
}

struct Attributes {
    pthread_attr_t value{};
    bool ready = false;
    Attributes() { ready = pthread_attr_init(&value) == 0; }
    ~Attributes() {
        // Only attributes that were initialised may be destroyed.
        if (ready) pthread_attr_destroy(&value);
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

}  // namespace

std::expected<void, std::string> start_detached(std::function<void()> body) {
    Attributes attributes;
    if (!attributes.ready) return std::unexpected(std::string("could not prepare a thread"));
    pthread_attr_setstacksize(&attributes.value, helper_stack_bytes);
    pthread_attr_setdetachstate(&attributes.value, PTHREAD_CREATE_DETACHED);
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    pthread_t thread{};
    const int error = pthread_create(&thread, &attributes.value, run_body, owned.get());
    // On failure no thread took the pointer, so `owned` still frees the body.
    if (error != 0) return std::unexpected("could not start a thread: " + std::string(std::strerror(error)));
    (void)owned.release();  // the thread owns it now
    return {};
}

HeldThreads::~HeldThreads() {
    const std::lock_guard lock(mutex_);
    // Destroying a joinable `std::thread` terminates the program, so each one is joined first,
    // which blocks until its body returns.
    for (Held& held : threads_) held.thread.join();
}

std::expected<void, std::string> HeldThreads::start(std::function<void()> body) {
    const std::lock_guard lock(mutex_);
    std::erase_if(threads_, [](Held& held) {
        if (!held.done->load()) return false;
        held.thread.join();
        return true;
    });
    // The flag is on the heap and shared with the thread because its `Held` moves when the vector
    // grows or erases.
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        threads_.push_back({std::thread([body = std::move(body), done] {
                                body();
                                done->store(true);
                            }),
                            done});
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return {};
}

}  // namespace kelvoranth::platform
