#pragma once
// launcher/jobs/job_log.h: a job's log, kept in blocks. A program's output
// comes in blocks of lines (one read of its pipe), and each block lands in
// the log as one buffer; the log's lines are views into its blocks, so a
// line costs no allocation of its own and the oldest lines go a block at a
// time. Used with the job's lock held: a view stays valid while the log is
// not changed, so a reader that keeps a line past the lock copies it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::jobs {

// Lines put together for the log: their bytes, each followed by a line
// feed, in one text. A line may hold line feeds of its own (a compiler's
// rendered message); the block still knows where each line ends.
class LogBlock {
public:
    void add(std::string_view line);
    [[nodiscard]] std::size_t size() const noexcept { return ends_.size(); }
    [[nodiscard]] bool empty() const noexcept { return ends_.empty(); }
    // A view into the block until it next changes.
    [[nodiscard]] std::string_view operator[](std::size_t index) const noexcept;
    // Every line with its line feed, as a file of the output holds them.
    [[nodiscard]] std::string_view text() const noexcept { return text_; }
    // Views of every line, valid until the block next changes.
    void views(std::vector<std::string_view>& into) const;
    // Emptied for the next block, its room kept.
    void clear() noexcept;
    void reserve(std::size_t lines, std::size_t bytes);

private:
    friend class JobLog;
    std::string text_;
    std::vector<std::size_t> ends_;  // each line's end: the offset of its line feed
};

class JobLog {
public:
    using value_type = std::string_view;
    using const_iterator = std::vector<std::string_view>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    // The readers' limit: an output line that finds `limit` lines in the log
    // first drops the oldest `trim`, so the front moves once per thousand
    // lines. The launcher's own lines are never held back by it.
    static constexpr std::size_t limit = 4000;
    static constexpr std::size_t trim = 1000;

    JobLog() = default;
    JobLog(std::initializer_list<std::string_view> lines);
    explicit JobLog(std::span<const std::string> lines);
    // A copy holds the kept lines in one block of its own.
    JobLog(const JobLog& other);
    JobLog& operator=(const JobLog& other);
    // Moving keeps the blocks where they are, and so every view.
    JobLog(JobLog&&) noexcept = default;
    JobLog& operator=(JobLog&&) noexcept = default;
    ~JobLog() = default;

    [[nodiscard]] std::size_t size() const noexcept { return lines_.size(); }
    [[nodiscard]] bool empty() const noexcept { return lines_.empty(); }
    [[nodiscard]] std::string_view operator[](std::size_t index) const noexcept { return lines_[index]; }
    [[nodiscard]] std::string_view front() const noexcept { return lines_.front(); }
    [[nodiscard]] std::string_view back() const noexcept { return lines_.back(); }
    [[nodiscard]] const_iterator begin() const noexcept { return lines_.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return lines_.end(); }
    // The kept lines from the `first`-th on (none past the end).
    [[nodiscard]] std::span<const std::string_view> from(std::size_t first) const noexcept;
    // How many buffers hold the kept lines (and the dropped lines that
    // share the first of them).
    [[nodiscard]] std::size_t block_count() const noexcept { return blocks_.size(); }
    // Copies of the kept lines from the `first`-th on, to keep past the lock.
    [[nodiscard]] std::vector<std::string> copy_from(std::size_t first = 0) const;

    // One line of the launcher's own, kept whatever the log's length.
    void push_back(std::string line);
    // A block of a program's output under the readers' limit, line by line
    // as if each were appended alone; the block is left empty for the next.
    // Returns how many of the oldest lines went.
    std::size_t append_output(LogBlock& block);
    void clear() noexcept;

    friend bool operator==(const JobLog& log, const std::vector<std::string>& lines) noexcept;

private:
    struct Block {
        std::string text;
        std::size_t lines = 0;
    };
    void add_views(const Block& block, std::span<const std::size_t> ends);
    void drop_oldest(std::size_t count) noexcept;

    // A deque: its blocks stay where they are as blocks come and go, so a
    // block's short text (kept inside the string itself) keeps its place too.
    std::deque<Block> blocks_;
    std::size_t dropped_of_first_ = 0;  // lines of the first block no longer kept
    std::vector<std::string_view> lines_;
};

}  // namespace kelvoranth::jobs
