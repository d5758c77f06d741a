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

std::shared_ptr<WholeLog> WholeLog::open(const fs::path& file, std::span<const std::string> private_values,
                                         std::uint64_t most) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return nullptr;
    platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return nullptr;
    try {
        return std::make_shared<WholeLog>(Private{}, file, std::move(fd), private_values, most);
    } catch (...) {
        return nullptr;  // no thread for the writer: no whole log
    }
}

WholeLog::WholeLog(Private, fs::path file, platform::UniqueFd fd, std::span<const std::string> private_values,
                   std::uint64_t most)
    : file_(std::move(file)), fd_(std::move(fd)), scrubber_(private_values), most_(most), writer_([this] {
          write_out();
      }) {}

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

namespace {

// A batch is scrubbed and written a piece at a time, so that the piece, its
// lowered copy and its scrubbed form stay in the processor's cache.
constexpr std::size_t piece_bytes = std::size_t{256} << 10U;

// The batch's first lines up to about `piece_bytes`, cut after a line feed
// (a line longer than that goes whole).
std::string_view next_piece(std::string_view rest) {
    if (rest.size() <= piece_bytes) return rest;
    std::size_t cut = rest.rfind('\n', piece_bytes - 1);
    if (cut == std::string_view::npos) cut = rest.find('\n', piece_bytes);
    return cut == std::string_view::npos ? rest : rest.substr(0, cut + 1);
}

constexpr std::string_view full_line =
    "[... the whole log ends here, at the most it keeps; the job's log keeps the last lines]\n";

// False when the disk takes no more.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

void WholeLog::write_out() {
    // Kept from batch to batch: a long log reuses their room.
    std::string batch;
    std::string scrubbed;
    privacy::Scrubber::Room room;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
        if (waiting_.empty()) return;  // done, and nothing waits
        batch.swap(waiting_);
        writing_ = true;
        lock.unlock();
        changed_.notify_all();  // room for the readers again
        bool failed = false;
        // Whole lines only, and no private value holds a line feed: each
        // piece scrubs as its lines would one by one.
        for (std::string_view rest = batch; !rest.empty() && !failed;) {
            const std::string_view piece = next_piece(rest);
            rest.remove_prefix(piece.size());
            scrubbed.clear();
            try {
                scrubber_.scrub_into(piece, scrubbed, room);
            } catch (...) {
                failed = true;  // out of memory: nothing unscrubbed is written
                break;
            }
            if (scrubbed.size() > most_ - written_) {
                // Whole lines up to the size, then the word that it ends here.
                const std::size_t left = static_cast<std::size_t>(most_ - written_);
                const std::size_t cut = left == 0 ? std::string::npos : scrubbed.rfind('\n', left - 1);
                (void)write_all(fd_.get(), std::string_view(scrubbed).substr(0, cut == std::string::npos ? 0 : cut + 1));
                (void)write_all(fd_.get(), full_line);
                failed = true;
                break;
            }
            failed = !write_all(fd_.get(), scrubbed);  // a full disk: the whole log stops here
            written_ += scrubbed.size();
        }
        batch.clear();
        lock.lock();
        writing_ = false;
        failed_ = failed_ || failed;
        if (failed_) {
            waiting_.clear();
            closed_.store(true, std::memory_order_release);
        }
        changed_.notify_all();
    }
}

}  // namespace kelvoranth::jobs
