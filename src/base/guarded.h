#pragma once
// base/guarded.h: Guarded<T>, a value behind a mutex that remembers a
// holder that failed. Any thread.
//
// A guard released while an exception unwinds may leave the value half
// updated, so it marks the value broken; every later lock() then fails with an
// internal error instead of handing out that value. Header only, no state of
// its own, usable by any module that shares a record between threads.

#include <exception>
#include <expected>
#include <mutex>
#include <string>
#include <utility>

namespace kelvoranth {

struct InternalError {
    std::string message;
};

template <class T>
class Guarded {
public:
    class Guard {
    public:
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard(Guard&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)),
              lock_(std::move(other.lock_)),
              exceptions_at_entry_(other.exceptions_at_entry_) {}
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            // More exceptions in flight than when the lock was taken: the holder
            // is failing, and what it changed so far cannot be trusted.
            if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_at_entry_) owner_->broken_ = true;
        }

        [[nodiscard]] T& operator*() const noexcept { return owner_->value_; }
        [[nodiscard]] T* operator->() const noexcept { return &owner_->value_; }

    private:
        friend class Guarded;
        Guard(Guarded& owner, std::unique_lock<std::mutex> lock)
            : owner_(&owner), lock_(std::move(lock)), exceptions_at_entry_(std::uncaught_exceptions()) {}

        Guarded* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_entry_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Waits for the lock. Fails, with the lock released again, when an earlier
    // holder failed while holding it.
    [[nodiscard]] std::expected<Guard, InternalError> lock() {
        std::unique_lock<std::mutex> held(mutex_);
        if (broken_) return std::unexpected(InternalError{"internal error: a shared record was left half updated"});
        return Guard(*this, std::move(held));
    }

    // Whether an earlier holder failed; the mark is read under the lock.
    [[nodiscard]] bool is_broken() {
        const std::lock_guard<std::mutex> held(mutex_);
        return broken_;
    }

private:
    std::mutex mutex_;
    bool broken_ = false;  // written and read only under mutex_
    T value_{};
};

}  // namespace kelvoranth
