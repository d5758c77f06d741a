/*
 * Wraps the POSIX calls that create, write and read the update's files, turning errno into
 * readable text. Descriptors are held by UniqueFd, so early returns close what was opened here.
 * Interrupted reads and writes are retried rather than reported.
 */
#include "selfupdate/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kelvoranth::selfupdate::detail {

std::string system_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::expected<platform::UniqueFd, std::string> create_executable(const std::filesystem::path& file, bool must_be_new) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (must_be_new ? O_EXCL : O_TRUNC);
    platform::UniqueFd fd(::open(file.c_str(), flags, 0755));
    if (!fd) return std::unexpected(system_text(errno));
    // The mode given to open is reduced by the umask and ignored for an existing file; a umask of
    // 077 would leave 0700. Setting it again gives 0755 in both cases.
    if (::fchmod(fd.get(), 0755) != 0) return std::unexpected(system_text(errno));
    return fd;
}

std::expected<void, std::string> write_and_flush(const platform::UniqueFd& fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd.get(), bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return std::unexpected(system_text(errno));
        // A write may accept only part of the data, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // Write errors the disk reports late surface here, before anything is swapped.
    if (::fsync(fd.get()) != 0) return std::unexpected(system_text(errno));
    return {};
}

std::expected<std::string, ReadFailure> read_at_most(const std::filesystem::path& file, std::uint64_t limit) {
    platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::unexpected(ReadFailure{false, system_text(errno)});
    std::string bytes;
    char buffer[65'536];
    while (bytes.size() < limit) {
        // Keeps the total within the limit: for 70,000 bytes the reads ask for at most 65,536 and
        // then 4,464.
        const std::uint64_t wanted = std::min<std::uint64_t>(sizeof buffer, limit - bytes.size());
        const ssize_t got = ::read(fd.get(), buffer, static_cast<std::size_t>(wanted));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(ReadFailure{true, system_text(errno)});
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace kelvoranth::selfupdate::detail
