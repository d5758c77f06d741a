#include "download/concurrent_sha256.h"

#include <string_view>
#include <system_error>

namespace kelvoranth::download {

ConcurrentSha256::ConcurrentSha256() {
    try {
        thread_ = std::thread([this] { hash_queued(); });
    } catch (const std::system_error&) {
        // No thread to spare: `add` hashes in place.
    }
}

ConcurrentSha256::~ConcurrentSha256() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_arrived_.notify_one();
    thread_.join();
}

std::uint64_t ConcurrentSha256::add(std::span<const char> bytes) {
    if (!thread_.joinable()) {
        digest_.update(std::string_view(bytes.data(), bytes.size()));
        return ++added_;
    }
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(bytes);
        ++added_;
    }
    work_arrived_.notify_one();
    return added_;
}

void ConcurrentSha256::wait_for(std::uint64_t chunk) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [&] { return hashed_ >= chunk; });
}

std::string ConcurrentSha256::finish() {
    wait_for(added_);
    return digest_.finish_hex();
}

void ConcurrentSha256::hash_queued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_arrived_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // A stop comes only once the feeder gave up: what is queued is not wanted.
        if (stopping_) return;
        const std::span<const char> bytes = queue_.front();
        queue_.pop_front();
        // Only this thread touches the digest while chunks are queued; the
        // feeding thread touches it again only after `wait_for` has seen the
        // last chunk counted under the lock.
        lock.unlock();
        digest_.update(std::string_view(bytes.data(), bytes.size()));
        lock.lock();
        ++hashed_;
        work_done_.notify_one();
    }
}

}  // namespace kelvoranth::download
