#include "launcher/jobs/whole_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "launcher/jobs/log_files.h"

namespace kelvoranth::jobs {

namespace fs = std::filesystem;

struct WholeLog::Private {};

fs::path whole_log_file(const fs::path& data_dir, std::string_view slug) {
    return data_dir / "logs" / "whole" / (log_file_stem(slug) + ".log");
}

std::shared_ptr<WholeLog> WholeLog::open(const fs::path& file, std::span<const std::string> private_values) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return nullptr;
    platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return nullptr;
    try {
        return std::make_shared<WholeLog>(Private{}, file, std::move(fd), private_values);
    } catch (...) {
        return nullptr;  // no thread for the writer: no whole log
    }
}

WholeLog::WholeLog(Private, fs::path file, platform::UniqueFd fd, std::span<const std::string> private_values)
    : file_(std::move(file)), fd_(std::move(fd)), scrubber_(private_values), writer_([this] { write_out(); }) {}

WholeLog::~WholeLog() {
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void WholeLog::write_line(std::string_view line) noexcept { append(line, true); }

void WholeLog::write_block(const LogBlock& lines) noexcept {
    if (!lines.empty()) append(lines.text(), false);
}

void WholeLog::append(std::string_view text, bool is_single_line) noexcept {
    try {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < most_waiting || failed_; });
        if (failed_) return;
        waiting_.append(text);
        if (is_single_line) waiting_.push_back('\n');
        lock.unlock();
        changed_.notify_all();
    } catch (...) {
        // Out of memory: these lines are lost to the whole log only.
    }
}

void WholeLog::flush() noexcept {
    try {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return (waiting_.empty() && !writing_) || failed_; });
    } catch (...) {
        // Only the lock can throw; the caller goes on without the wait.
    }
}

void WholeLog::write_out() {
    std::string batch;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
        if (waiting_.empty()) return;  // done, and nothing waits
        batch.swap(waiting_);
        writing_ = true;
        lock.unlock();
        changed_.notify_all();  // room for the readers again
        bool failed = false;
        std::string scrubbed;
        try {
            // Whole lines only, and no private value holds a line feed: the
            // batch scrubs as its lines would one by one.
            scrubbed = scrubber_.scrub(batch);
        } catch (...) {
            failed = true;  // out of memory: nothing unscrubbed is written
        }
        std::string_view rest = failed ? std::string_view() : std::string_view(scrubbed);
        while (!rest.empty()) {
            const ssize_t written = ::write(fd_.get(), rest.data(), rest.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                failed = true;  // a full disk: the whole log stops here
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        batch.clear();
        lock.lock();
        writing_ = false;
        failed_ = failed_ || failed;
        if (failed_) waiting_.clear();
        changed_.notify_all();
    }
}

}  // namespace kelvoranth::jobs
