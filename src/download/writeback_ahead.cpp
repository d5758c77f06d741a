#include "download/writeback_ahead.h"

#include <fcntl.h>

#include <system_error>

namespace kelvoranth::download {
namespace {

// Large enough that the requests are few (each costs the disk queue a
// round), small enough that the disk starts early.
constexpr std::uint64_t request_step = std::uint64_t{8} << 20;

}  // namespace

WritebackAhead::WritebackAhead(int fd) : fd_(fd) {
#ifdef __linux__
    try {
        thread_ = std::thread([this] { start_writebacks(); });
    } catch (const std::system_error&) {
        // No thread to spare: the flush at the end writes it all.
    }
#endif
}

WritebackAhead::~WritebackAhead() { stop(); }

void WritebackAhead::stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    grown_.notify_one();
    thread_.join();
}

void WritebackAhead::written_up_to(std::uint64_t end) {
    if (!thread_.joinable()) return;
    bool step_reached = false;
    {
        const std::lock_guard lock(mutex_);
        written_ = end;
        step_reached = written_ - requested_ >= request_step;
    }
    if (step_reached) grown_.notify_one();
}

void WritebackAhead::start_writebacks() {
#ifdef __linux__
    std::unique_lock lock(mutex_);
    for (;;) {
        grown_.wait(lock, [&] { return stopping_ || written_ - requested_ >= request_step; });
        if (stopping_) return;
        const std::uint64_t from = requested_;
        const std::uint64_t to = written_;
        requested_ = to;
        lock.unlock();
        // Only a start: the flush at the end waits for it and reports what failed.
        (void)::sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from), SYNC_FILE_RANGE_WRITE);
        lock.lock();
    }
#endif
}

}  // namespace kelvoranth::download
