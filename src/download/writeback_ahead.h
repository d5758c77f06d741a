#pragma once
// download/writeback_ahead.h: starts the kernel's writing of a growing file
// to disk while it grows, so the flush that ends a download finds little
// left to write instead of the whole file. The requests run on a thread of
// their own: one may block while the disk is busy, and the writer must not.
// Tell and stop it from the writing thread, before the file is closed.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kelvoranth::download {

class WritebackAhead {
public:
    // `fd` stays open for the object's lifetime. Without a thread to spare,
    // or on a system without such requests, it does nothing.
    explicit WritebackAhead(int fd);
    ~WritebackAhead();
    WritebackAhead(const WritebackAhead&) = delete;
    WritebackAhead& operator=(const WritebackAhead&) = delete;

    // The file now holds this many bytes, written from its start.
    void written_up_to(std::uint64_t end);
    // No request after this returns: call it before the file is closed.
    void stop();

private:
    void start_writebacks();

    int fd_;
    std::mutex mutex_;
    std::condition_variable grown_;
    std::uint64_t written_ = 0;
    std::uint64_t requested_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kelvoranth::download
