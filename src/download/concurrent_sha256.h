#pragma once
// download/concurrent_sha256.h: the SHA-256 of a stream of chunks, taken on
// a thread of its own so that hashing a download runs beside its writes to
// disk instead of after each of them. Feed and finish from one thread.

#include <openssl/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace kelvoranth::download {

class ConcurrentSha256 {
public:
    // Hashes on the caller's thread instead when no thread can be started.
    ConcurrentSha256();
    ~ConcurrentSha256();
    ConcurrentSha256(const ConcurrentSha256&) = delete;
    ConcurrentSha256& operator=(const ConcurrentSha256&) = delete;

    // False when SHA-256 is not available; nothing is hashed then.
    [[nodiscard]] bool available() const noexcept { return context_ != nullptr; }

    // Queues the bytes behind those added before. They are read on the
    // hashing thread, so they must stay as they are until `wait_for` of the
    // returned number has returned.
    std::uint64_t add(std::span<const char> bytes);
    // Returns once the chunk `add` numbered so, and every one before it, is hashed.
    void wait_for(std::uint64_t chunk);
    // The digest of every byte added, as 64 lower-case hex digits; nothing
    // when hashing failed. Adds nothing after it.
    [[nodiscard]] std::optional<std::string> finish();

private:
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const noexcept;
    };

    void hash_queued();
    void hash(std::span<const char> bytes);

    std::unique_ptr<EVP_MD_CTX, ContextFree> context_;
    std::mutex mutex_;
    std::condition_variable work_arrived_;
    std::condition_variable work_done_;
    std::deque<std::span<const char>> queue_;
    std::uint64_t added_ = 0;
    std::uint64_t hashed_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kelvoranth::download
