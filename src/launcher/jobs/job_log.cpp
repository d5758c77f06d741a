/*
 * Stores log text in blocks and keeps one view per line into them. Output is gathered in a
 * LogBlock, whose text is moved into the log whole; the recorded line ends then become views. Text
 * must reach its place in the deque before views are made, and views must go before the block they
 * point into. Trimming removes views at once but frees a block when its last kept line has gone.
 */
#include "launcher/jobs/job_log.h"

#include <algorithm>
#include <utility>

namespace kelvoranth::jobs {
namespace {

// How many of the oldest lines the readers' rule drops while `added` lines
// join a log of `kept`: before each line, a log at the limit or past it
// loses its oldest `trim`. Counted a stretch at a time, not line by line.
std::size_t lines_to_drop(std::size_t kept, std::size_t added) noexcept {
    // A log of 3990 taking 20 lines fills up with 10, drops 1000 and takes the other 10, ending at
    // 3010.
    std::size_t dropped = 0;
    while (added > 0) {
        if (kept >= JobLog::limit) {
            kept -= JobLog::trim;
            dropped += JobLog::trim;
        }
        // Below the limit the lines up to it go in unchecked; a log still
        // past it takes one line before the next check.
        const std::size_t stretch = kept < JobLog::limit ? std::min(added, JobLog::limit - kept) : 1;
        kept += stretch;
        added -= stretch;
    }
    return dropped;
}

}  // namespace

void LogBlock::add(std::string_view line) {
    text_.append(line).push_back('\n');
    // Adding "ab" and then an empty line gives ends 2 and 3; the second line starts at 3 and has
    // length 0.
    ends_.push_back(text_.size() - 1);
}

std::string_view LogBlock::operator[](std::size_t index) const noexcept {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 1;
    return std::string_view(text_).substr(start, ends_[index] - start);
}

void LogBlock::views(std::vector<std::string_view>& into) const {
    into.clear();
    into.reserve(ends_.size());
    std::size_t start = 0;
    for (const std::size_t end : ends_) {
        into.emplace_back(text_.data() + start, end - start);
        start = end + 1;
    }
}

void LogBlock::clear() noexcept {
    text_.clear();
    ends_.clear();
}

void LogBlock::reserve(std::size_t lines, std::size_t bytes) {
    ends_.reserve(lines);
    text_.reserve(bytes);
}

JobLog::JobLog(std::initializer_list<std::string_view> lines) {
    LogBlock block;
    for (const std::string_view line : lines) block.add(line);
    if (block.empty()) return;
    // The size counts the ends, which moving the text leaves alone.
    blocks_.push_back(Block{std::move(block.text_), block.size()});
    add_views(blocks_.back(), block.ends_);
}

JobLog::JobLog(std::span<const std::string> lines) {
    LogBlock block;
    for (const std::string& line : lines) block.add(line);
    if (block.empty()) return;
    blocks_.push_back(Block{std::move(block.text_), block.size()});
    add_views(blocks_.back(), block.ends_);
}

// Copying the members one by one would leave the new views pointing into the other log's blocks,
// so the text is rebuilt and viewed afresh.
JobLog::JobLog(const JobLog& other) {
    if (other.empty()) return;
    LogBlock block;
    std::size_t bytes = 0;
    for (const std::string_view line : other) bytes += line.size() + 1;
    block.reserve(other.size(), bytes);
    for (const std::string_view line : other) block.add(line);
    blocks_.push_back(Block{std::move(block.text_), block.size()});
    add_views(blocks_.back(), block.ends_);
}

JobLog& JobLog::operator=(const JobLog& other) {
    // The copy is complete before anything here is replaced, so a failed allocation leaves this
    // log as it was.
    if (this != &other) *this = JobLog(other);
    return *this;
}

std::span<const std::string_view> JobLog::from(std::size_t first) const noexcept {
    if (first >= lines_.size()) return {};
    return std::span<const std::string_view>(lines_).subspan(first);
}

std::vector<std::string> JobLog::copy_from(std::size_t first) const {
    const std::span<const std::string_view> kept = from(first);
    return {kept.begin(), kept.end()};
}

void JobLog::push_back(std::string line) {
    // The text is one line even if it holds line feeds, and no closing one is added.
    blocks_.push_back(Block{std::move(line), 1});
    lines_.emplace_back(blocks_.back().text);
}

// The count is worked out before the block joins but applied after, so a large block can lose
// lines of its own: 4500 into an empty log leaves its last 3500.
std::size_t JobLog::append_output(LogBlock& block) {
    if (block.empty()) return 0;
    const std::size_t dropped = lines_to_drop(lines_.size(), block.size());
    blocks_.push_back(Block{std::move(block.text_), block.size()});
    add_views(blocks_.back(), block.ends_);
    // A moved-from string has no promised content, so the block is emptied explicitly before its
    // next use.
    block.clear();
    drop_oldest(dropped);
    return dropped;
}

void JobLog::clear() noexcept {
    lines_.clear();
    blocks_.clear();
    dropped_of_first_ = 0;
}

bool operator==(const JobLog& log, const std::vector<std::string>& lines) noexcept {
    return std::equal(log.begin(), log.end(), lines.begin(), lines.end());
}

void JobLog::add_views(const Block& block, std::span<const std::size_t> ends) {
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        lines_.emplace_back(block.text.data() + start, end - start);
        start = end + 1;
    }
}

void JobLog::drop_oldest(std::size_t count) noexcept {
    count = std::min(count, lines_.size());
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count));
    // Whole blocks go once none of their lines is kept.
    while (count > 0) {
        // If 2 of the first block's 5 lines are already gone, dropping 4 more uses up its last 3,
        // frees it and marks 1 as gone in the next.
        const std::size_t left = blocks_.front().lines - dropped_of_first_;
        if (count < left) {
            dropped_of_first_ += count;
            return;
        }
        // An exact match frees the block too, so the first block left has at least one kept line.
        count -= left;
        blocks_.pop_front();
        dropped_of_first_ = 0;
    }
}

}  // namespace kelvoranth::jobs
