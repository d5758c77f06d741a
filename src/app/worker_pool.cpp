/*
 * Runs posted tasks on threads that are added when too few are idle and kept until destruction;
 * one mutex guards the queue, the idle count and the stop flag.
 */
#include "app/worker_pool.h"

#include <cstdio>
#include <exception>

namespace kelvoranth::app {

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Workers leave only once the queue is empty, so tasks still queued run before the joins
    // finish.
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::post(std::move_only_function<void()> task) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // A woken worker counts as idle until it runs again, so the whole queue is compared: with one
    // idle worker, a second quick post sees 2 tasks against 1 and starts a thread.
    if (idle_ >= queue_.size())
        wake_.notify_one();
    else
        threads_.emplace_back([this] { work(); });
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) return;  // stopping, nothing left
        auto task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kelvoranth: a page command failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "kelvoranth: a page command failed\n");
        }
        lock.lock();
    }
}

}  // namespace kelvoranth::app
