#pragma once
// download/concurrent_sha256.h: the SHA-256 of a stream of chunks, taken on
// a thread of its own so that hashing a download runs beside its writes to
// disk instead of after each of them. Feed and finish from one thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "platform/sha256.h"

namespace kelvoranth::download {

class ConcurrentSha256 {
public:
    // Hashes on the caller's thread instead when no thread can be started.
    ConcurrentSha256();
    ~ConcurrentSha256();
    ConcurrentSha256(const ConcurrentSha256&) = delete;
    ConcurrentSha256& operator=(const ConcurrentSha256&) = delete;

    // Queues the bytes behind those added before. They are read on the
    // hashing thread, so they must stay as they are until `wait_for` of the
    // returned number has returned.
    std::uint64_t add(std::span<const char> bytes);
    // Returns once the chunk `add` numbered so, and every one before it, is hashed.
    void wait_for(std::uint64_t chunk);
    // The digest of every byte added, as 64 lower-case hex digits; empty
    // when it could not be computed. Adds nothing after it.
    [[nodiscard]] std::string finish();

private:
    void hash_queued();

    platform::Sha256Stream digest_;
    std::mutex mutex_;
    std::condition_variable work_arrived_;
    std::condition_variable work_done_;
    std::deque<std::span<const char>> queue_;
    std::uint64_t added_ = 0;
    std::uint64_t hashed_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kelvoranth::download
