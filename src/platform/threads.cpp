#include "platform/threads.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace kelvoranth::platform {
namespace {

void* run_body(void* raw) {
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
    (*body)();
    return nullptr;
}

struct Attributes {
    pthread_attr_t value{};
    bool ready = false;
    Attributes() { ready = pthread_attr_init(&value) == 0; }
    ~Attributes() {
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
    if (error != 0) return std::unexpected("could not start a thread: " + std::string(std::strerror(error)));
    (void)owned.release();  // the thread owns it now
    return {};
}

}  // namespace kelvoranth::platform
