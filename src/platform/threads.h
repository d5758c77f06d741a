#pragma once
// platform/threads.h: the launcher's detached helper threads. Any thread.
//
// Every helper thread gets the same modest stack, so a burst of jobs and
// probes does not reserve the system default (often 8 MiB) each.

#include <atomic>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvoranth::platform {

inline constexpr std::size_t helper_stack_bytes = std::size_t{2} * 1024 * 1024;

// Starts `body` on a detached, unnamed thread. The body must not throw (the
// thread catches nothing). Fails with the system's words when no thread can
// be made; `body` is then destroyed unrun.
[[nodiscard]] std::expected<void, std::string> start_detached(std::function<void()> body);

// How a cache starts its refresh threads: `start_detached`, or a test's own
// that counts the starts or refuses them. Same contract as `start_detached`.
using ThreadStarter = std::function<std::expected<void, std::string>(std::function<void()> body)>;

// Helper threads that must not outlive their owner: a headless run that ends
// while one is inside the HTTP library would tear the library down under it.
// A finished thread is joined by the next start, the rest when the owner
// goes, so every body must end by itself within a bounded time.
class HeldThreads {
public:
    HeldThreads() = default;
    ~HeldThreads();
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    // Fails with the system's words when no thread can be made. The body
    // must not throw.
    [[nodiscard]] std::expected<void, std::string> start(std::function<void()> body);

private:
    struct Held {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Held> threads_;
};

}  // namespace kelvoranth::platform
