#include <sys/uio.h>

#include <array>
#include <cerrno>
#include <string>

#include <unistd.h>

#include "runner/console_run.h"

namespace kelvoranth::runner {
namespace {

// The line and its line feed in one call where the system allows, so a
// program reading the log meanwhile rarely sees half a line.
void write_with_line_feed(int fd, std::string_view line) noexcept {
    static constexpr char line_feed = '\n';
    std::array<iovec, 2> parts{iovec{const_cast<char*>(line.data()), line.size()},
                               iovec{const_cast<char*>(&line_feed), 1}};
    std::size_t first = 0;
    while (first < parts.size()) {
        const ssize_t written = ::writev(fd, &parts[first], static_cast<int>(parts.size() - first));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a full disk or a closed file: the line is lost
        auto done = static_cast<std::size_t>(written);
        while (first < parts.size() && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (first < parts.size()) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
}

// All of `text`, in as many writes as the system needs.
void write_all(int fd, std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a full disk or a closed file: the rest is lost
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void DevRunLog::write_block(const jobs::LogBlock& lines) noexcept {
    if (lines.empty()) return;
    try {
        auto file = file_.lock();
        if (!file) return;
        write_all((*file)->get(), lines.text());
    } catch (...) {
        // Out of memory or the lock: the lines are lost, the reader goes on.
    }
}

void DevRunLog::write_line(std::string_view line) noexcept {
    try {
        auto file = file_.lock();
        if (!file) return;
        write_with_line_feed((*file)->get(), line);
    } catch (...) {
        // Only taking the lock can throw; the output reader must go on
        // reading the program whatever becomes of its copy.
    }
}

}  // namespace kelvoranth::runner
