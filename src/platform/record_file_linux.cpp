// The record rule over POSIX calls: O_NOFOLLOW and O_NONBLOCK at every
// open, fstat for the kind and the size, mkostemp (O_EXCL) for the file a
// write is made in, rename for the rest.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/child_process.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

RecordRefusal refused(const fs::path& file, std::string_view why) {
    return RecordRefusal{path_display_text(file) + " " + std::string(why)};
}

RecordRefusal refusal_for_open(const fs::path& file, int code) {
    if (code == ELOOP) return refused(file, "is a symbolic link, which Kelvoranth never makes there");
    if (code == EISDIR) return refused(file, "is a folder, not a file");
    return RecordRefusal{"could not open " + path_display_text(file) + ": " + errno_text(code), code};
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::expected<std::optional<UniqueFd>, RecordRefusal> open_record(const fs::path& file, RecordOpen how) {
    // Without blocking: a FIFO would otherwise hold the open until a writer
    // came, for ever; the kind test below refuses it.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (how == RecordOpen::create ? O_RDWR | O_CREAT : O_RDONLY);
    UniqueFd fd(::open(file.c_str(), flags, 0644));
    if (!fd) {
        const int code = errno;
        if (code == ENOENT && how == RecordOpen::read) return std::optional<UniqueFd>();
        return std::unexpected(refusal_for_open(file, code));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(refusal_for_open(file, errno));
    if (S_ISDIR(info.st_mode)) return std::unexpected(refused(file, "is a folder, not a file"));
    if (!S_ISREG(info.st_mode)) return std::unexpected(refused(file, "is not a regular file"));
    // Reads and writes of a regular file never wait anyway; the flag goes
    // so that nothing later meets EAGAIN.
    (void)::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return std::optional<UniqueFd>(std::move(fd));
}

std::expected<std::optional<std::string>, RecordRefusal> read_record(const fs::path& file, std::size_t cap) {
    auto opened = open_record(file, RecordOpen::read);
    if (!opened) return std::unexpected(std::move(opened.error()));
    if (!*opened) return std::optional<std::string>();
    const int fd = (*opened)->get();
    struct stat info {};
    const auto too_large = [&] {
        return refused(file, "is larger than a record can be (" + std::to_string(cap) + " bytes)");
    };
    if (::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) > cap) return std::unexpected(too_large());
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return std::unexpected(RecordRefusal{"could not read " + path_display_text(file) + ": " + errno_text(errno)});
        if (n == 0) return std::optional<std::string>(std::move(bytes));
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same cap.
        if (bytes.size() > cap) return std::unexpected(too_large());
    }
}

std::expected<void, std::string> write_record(const fs::path& file, std::string_view bytes, bool durable) {
    std::string temporary = file.native() + ".new-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    const auto failure = [&](int code) {
        return std::unexpected("could not write " + file.string() + ": " + os_error_text(code));
    };
    if (fd < 0) return failure(errno);
    int code = 0;
    if (!write_all(fd, bytes) || (durable && ::fsync(fd) != 0)) code = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temporary.c_str());
        return failure(code);
    }
    return {};
}

std::string set_record_aside(const fs::path& file, const RecordRefusal& why) {
    static std::atomic<unsigned> counter{0};
    int code = ENOENT;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path aside = file.parent_path() / (file.filename().string() + ".set-aside-" +
                                                     std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Never over something already there: a folder set aside before
        // stays as it was.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return why.sentence + "; it was set aside as " + path_display_text(aside) + " and not used.";
        code = errno;
        if (code != EEXIST) break;
    }
    return why.sentence + "; it was not used (it could not be set aside: " + errno_text(code) + ").";
}

std::optional<std::string> set_aside_if_planted(const fs::path& file) {
    auto opened = open_record(file, RecordOpen::read);
    if (opened) return std::nullopt;
    const int code = opened.error().system_error;
    if (code != 0 && code != ELOOP) return std::nullopt;
    return set_record_aside(file, opened.error());
}

RecordRefusal record_not_ours(const fs::path& file) { return refused(file, "does not hold a record Kelvoranth wrote"); }

std::optional<fs::path> path_inside(const fs::path& folder, const fs::path& candidate) {
    const fs::path base = folder.lexically_normal();
    const fs::path place = (candidate.is_absolute() ? candidate : base / candidate).lexically_normal();
    const fs::path relative = place.lexically_relative(base);
    if (relative.empty() || relative == ".") return std::nullopt;
    if (*relative.begin() == ".." || relative.is_absolute()) return std::nullopt;
    // Every folder on the way, the place's own name left to its opener.
    const std::vector<fs::path> parts(relative.begin(), relative.end());
    fs::path walked = base;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        walked /= parts[i];
        struct stat info {};
        if (::lstat(walked.c_str(), &info) != 0) {
            if (errno == ENOENT) return place;  // nothing below it can be a link either
            return std::nullopt;
        }
        if (!S_ISDIR(info.st_mode)) return std::nullopt;
    }
    return place;
}

}  // namespace kelvoranth::platform
