#include <sys/uio.h>

#include <array>
#include <cerrno>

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

}  // namespace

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
