#pragma once
// launcher/jobs/whole_log.h: the whole output of a job's programs in one
// file, for the command line that follows the job (the job's log keeps only
// its last lines, and a terminal may not keep up with a game). The readers
// hand their lines over in batches; a thread of the writer's own scrubs the
// private values out of them and puts them in the file, so neither the
// scrub nor a slow disk holds a game back until a few megabytes wait. Any
// thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "launcher/jobs/line_sink.h"
#include "platform/handles.h"
#include "privacy/privacy.h"

namespace kelvoranth::jobs {

// logs/whole/<stem of the slug>.log under the data folder.
[[nodiscard]] std::filesystem::path whole_log_file(const std::filesystem::path& data_dir, std::string_view slug);

class WholeLog final : public LineSink {
public:
    // The most a whole log keeps: a game that writes for hours must not fill
    // the disk. Its first lines up to this size stay, then a line that says
    // the rest is only in the job's own log, which keeps the last lines.
    static constexpr std::uint64_t most_bytes = std::uint64_t{64} << 20U;

    // The file emptied (its folder made) and its writer started, to hide
    // `private_values` as the job's saved log does; none when either cannot be.
    [[nodiscard]] static std::shared_ptr<WholeLog> open(
        const std::filesystem::path& file, std::span<const std::string> private_values, std::uint64_t most = most_bytes);
    WholeLog(const WholeLog&) = delete;
    WholeLog& operator=(const WholeLog&) = delete;
    // Writes what still waits, then ends the writer.
    ~WholeLog() override;

    void write_line(std::string_view line) noexcept override;
    void write_block(const LogBlock& lines) noexcept override;
    // Returns once everything handed over so far is in the file (or lost
    // to a failed write).
    void flush() noexcept;

    [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }
    // Whether it has stopped taking lines (full, or the disk failed): lines
    // handed over now are in the job's log alone.
    [[nodiscard]] bool closed() const noexcept { return closed_.load(std::memory_order_acquire); }

    // Past this many waiting bytes a writer of lines waits for the disk.
    static constexpr std::size_t most_waiting = std::size_t{32} << 20U;

    struct Private;
    WholeLog(Private, std::filesystem::path file, platform::UniqueFd fd, std::span<const std::string> private_values,
             std::uint64_t most);

private:
    // `text` and then, when it is a single line, a line feed.
    void append(std::string_view text, bool is_single_line) noexcept;
    void write_out();

    std::filesystem::path file_;
    platform::UniqueFd fd_;
    privacy::Scrubber scrubber_;
    std::uint64_t most_;
    std::uint64_t written_ = 0;  // the writer's own
    std::atomic<bool> closed_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string waiting_;
    bool writing_ = false;
    bool failed_ = false;
    bool done_ = false;
    std::thread writer_;
};

}  // namespace kelvoranth::jobs
