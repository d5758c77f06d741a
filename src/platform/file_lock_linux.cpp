// Open file description locks: owned by the open file rather than the
// process, so they conflict between two opens in one process too (a test
// stands in for the window), and they can be asked about without taking them.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/handles.h"
#include "platform/record_file.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform {
namespace {

struct flock whole_file(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;  // to the end, however the file grows
    range.l_pid = 0;  // must be 0 for this kind of lock
    return range;
}

std::string failure(std::string_view what, const std::filesystem::path& file, int code) {
    return std::string(what) + " " + path_display_text(file) + ": " + errno_text(code);
}

}  // namespace

struct FileLock::Held {
    UniqueFd fd;
};

FileLock::FileLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;
FileLock::~FileLock() = default;

std::expected<std::optional<FileLock>, LockError> FileLock::try_take(const std::filesystem::path& file, LockKind kind) {
    // A lock file is a record like any other: a link or a FIFO planted at
    // its place is refused, never followed nor waited on.
    auto opened = open_record(file, RecordOpen::create);
    if (!opened) {
        const int code = opened.error().system_error;
        return std::unexpected(LockError{std::move(opened.error().sentence), code == EROFS || code == EACCES});
    }
    UniqueFd fd = std::move(**opened);
    struct flock range = whole_file(kind == LockKind::shared ? F_RDLCK : F_WRLCK);
    if (::fcntl(fd.get(), F_OFD_SETLK, &range) != 0) {
        const int code = errno;
        if (code == EAGAIN || code == EACCES) return std::optional<FileLock>();
        return std::unexpected(LockError{failure("could not lock", file, code)});
    }
    return std::optional<FileLock>(FileLock(std::make_unique<Held>(Held{std::move(fd)})));
}

std::expected<void, std::string> FileLock::write_text(std::string_view text) const {
    const int fd = held_->fd.get();
    if (::ftruncate(fd, 0) != 0) return std::unexpected(errno_text(errno));
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::pwrite(fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return std::unexpected(errno_text(errno));
        written += static_cast<std::size_t>(count);
    }
    return {};
}

std::expected<bool, std::string> is_file_locked(const std::filesystem::path& file) {
    auto opened = open_record(file, RecordOpen::read);
    if (!opened) return std::unexpected(std::move(opened.error().sentence));
    if (!*opened) return false;
    const UniqueFd fd = std::move(**opened);
    // Asked as for an exclusive lock, which any lock of another open file
    // stands in the way of; nothing is taken, so a holder's start is never
    // disturbed.
    struct flock range = whole_file(F_WRLCK);
    if (::fcntl(fd.get(), F_OFD_GETLK, &range) != 0) return std::unexpected(failure("could not look at", file, errno));
    return range.l_type != F_UNLCK;
}

}  // namespace kelvoranth::platform
