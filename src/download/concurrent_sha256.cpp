#include "download/concurrent_sha256.h"

#include <openssl/evp.h>

#include <array>
#include <string_view>
#include <system_error>
#include <utility>

namespace kelvoranth::download {
namespace {

std::string hex_of(std::span<const unsigned char> bytes) {
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

}  // namespace

void ConcurrentSha256::ContextFree::operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }

ConcurrentSha256::ConcurrentSha256() : context_(EVP_MD_CTX_new()) {
    if (context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) context_.reset();
    if (!context_) return;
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
        hash(bytes);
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

std::optional<std::string> ConcurrentSha256::finish() {
    wait_for(added_);
    if (!context_ || failed_) return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
    unsigned int sum_size = 0;
    if (EVP_DigestFinal_ex(context_.get(), sum.data(), &sum_size) != 1) return std::nullopt;
    context_.reset();
    return hex_of(std::span(sum.data(), sum_size));
}

void ConcurrentSha256::hash(std::span<const char> bytes) {
    if (!failed_ && EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) failed_ = true;
}

void ConcurrentSha256::hash_queued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_arrived_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // A stop comes only once the feeder gave up: what is queued is not wanted.
        if (stopping_) return;
        const std::span<const char> bytes = queue_.front();
        queue_.pop_front();
        // Only this thread touches the context while chunks are queued; the
        // feeding thread reads `failed_` and the context again only after
        // `wait_for` has seen this chunk counted under the lock.
        lock.unlock();
        hash(bytes);
        lock.lock();
        ++hashed_;
        work_done_.notify_one();
    }
}

}  // namespace kelvoranth::download
