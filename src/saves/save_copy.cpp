/*
 * Copies a save tree depth first, accepting only folders and regular files. copy_save_tree
 * prepares the destination and rules out a copy into itself, copy_folder walks one level and calls
 * itself for subfolders, and copy_one_file moves the bytes through file descriptors. The first
 * error ends the whole copy and leaves what was already written, so removing a partial tree is up
 * to the callers.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

using detail::system_error_now;

// write may accept fewer bytes than offered: if 4096 of 65536 go out, the loop continues with the
// remaining 61440. A call interrupted by a signal is repeated.
SaveResult<void> write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return std::unexpected(system_error_now());
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return {};
}

// Content and permission bits. The target is opened without following a
// link, so a link planted at the destination is never written through.
SaveResult<void> copy_one_file(const fs::path& source, const fs::path& target) {
    auto from = detail::open_regular_file(source);
    if (!from) return std::unexpected(from.error());
    struct stat facts {};
    // Asks the open descriptor rather than the path, so the mode belongs to the very file being
    // read.
    if (::fstat(from->get(), &facts) != 0) return std::unexpected(system_error_now());
    // Drops the file type and keeps the permission, set-id and sticky bits.
    const mode_t mode = facts.st_mode & 07777;
    platform::UniqueFd to(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode | S_IWUSR));
    if (!to) return std::unexpected(system_error_now());
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(from->get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(system_error_now());
        if (got == 0) break;
        if (auto written = write_all(to.get(), buffer.data(), static_cast<std::size_t>(got)); !written) return written;
    }
    // The umask may have narrowed the mode at creation, an existing target keeps its old one, and
    // owner write was added above; this sets the exact source bits once writing is done.
    if (::fchmod(to.get(), mode) != 0) return std::unexpected(system_error_now());
    return {};
}

SaveResult<void> copy_folder(const fs::path& source, const fs::path& destination) {
    return detail::for_each_entry(source, [&](const fs::path& entry, detail::EntryKind kind) -> SaveResult<void> {
        const fs::path target = destination / entry.filename();
        switch (kind) {
            case detail::EntryKind::folder: {
                std::error_code ec;
                // An existing folder is no error here, so a copy can go into a tree that is
                // already partly there.
                fs::create_directory(target, ec);
                if (ec) return std::unexpected(SaveError::from_system(ec));
                // An existing link of that name would lead the copy elsewhere.
                if (fs::symlink_status(target, ec).type() != fs::file_type::directory)
                    return std::unexpected(detail::invalid_data(detail::unsupported_entry_text));
                return copy_folder(entry, target);
            }
            case detail::EntryKind::file: {
                auto copied = copy_one_file(entry, target);
                detail::stop_here_for_test("save-file-copied");
                return copied;
            }
            case detail::EntryKind::link:
            // Fails instead of skipping, so a copy reported as successful lacks no entry that was
            // listed.
            case detail::EntryKind::other: return std::unexpected(detail::invalid_data(detail::unsupported_entry_text));
        }
        return {};
    });
}

}  // namespace

SaveResult<void> copy_save_tree(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    // A destination inside the source would be listed and copied into
    // itself, again and again.
    const fs::path real_source = fs::canonical(source, ec);
    const fs::path real_destination = ec ? fs::path() : fs::canonical(destination, ec);
    if (!ec && detail::is_at_or_below(real_destination, real_source))
        return std::unexpected(detail::invalid_data(detail::unsupported_entry_text));
    return copy_folder(source, destination);
}

}  // namespace kelvoranth::saves
