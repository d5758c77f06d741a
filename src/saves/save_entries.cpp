/*
 * Supplies the file-system steps that the copying, checkpoint and deletion code share: stamps for
 * folder names, exclusive creation, renaming, listing and opening files. System failures pass
 * through SaveError::from_system, which singles out missing and existing paths so that callers can
 * react to them. Several functions take their error from errno, so nothing that may change it can
 * come between the failed call and the conversion.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include <csignal>

#include "platform/clock.h"
#include "platform/env.h"
#include "platform/process_identity.h"

#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {

SaveError SaveError::from_system(std::error_code code) {
    SaveErrorKind kind = SaveErrorKind::system;
    // Comparing with std::errc works for codes of both the generic and the system category. The
    // original code is kept beside the kind.
    if (code == std::errc::no_such_file_or_directory) kind = SaveErrorKind::not_found;
    if (code == std::errc::file_exists) kind = SaveErrorKind::already_exists;
    return SaveError{kind, code.message(), code};
}

namespace detail {

// A link shows up as such only if the type came from symlink_status, as it does in for_each_entry.
EntryKind kind_of(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return EntryKind::folder;
        case fs::file_type::regular: return EntryKind::file;
        case fs::file_type::symlink: return EntryKind::link;
        default: return EntryKind::other;
    }
}

SaveError invalid_data(std::string_view message) {
    return SaveError{SaveErrorKind::invalid_data, std::string(message), {}};
}

SaveError last_system_error() { return SaveError::from_system(std::error_code(errno, std::generic_category())); }

bool is_checkpoint_name(std::string_view name) noexcept {
    // The limit counts bytes, which equals characters here because only ASCII is accepted.
    if (name.empty() || name.size() > 60) return false;
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
               c == '_';
    });
}

SaveResult<std::string> process_time_stamp() {
    const auto since_1970 = platform::clock().system_now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count();
    // A negative count would also put a second dash into the stamp.
    if (nanoseconds < 0)
        return std::unexpected(SaveError{SaveErrorKind::system, "The system clock reads a time before 1970", {}});
    return std::to_string(::getpid()) + "-" + std::to_string(nanoseconds);
}

// Inserts the process start time between the two parts: "412-9000" with start ticks 77 becomes
// "412-77-9000". This tells apart two processes that had the same id at different times. Zero
// stands in when the identity cannot be read.
SaveResult<std::string> work_stamp() {
    auto stamp = process_time_stamp();
    if (!stamp) return stamp;
    const std::optional<platform::ProcessIdentity> self = platform::process_identity(::getpid());
    const std::size_t dash = stamp->find('-');
    return stamp->substr(0, dash) + "-" + std::to_string(self ? self->start_ticks : 0) + stamp->substr(dash);
}

void stop_here_for_test(std::string_view step) {
    // An unset variable equals no step. SIGKILL cannot be caught, so no cleanup runs and the disk
    // stays as a sudden end would leave it.
    if (platform::env_var("KELVORANTH_TEST_KILL_AT") == std::optional<std::string>(step)) (void)std::raise(SIGKILL);
}

SaveResult<void> rename_no_replace(const fs::path& from, const fs::path& to) {
    int renamed = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // EINVAL is the answer of a file system that does not support the no-replace flag, so the
    // plain call is tried there.
    if (renamed != 0 && errno == EINVAL) renamed = ::rename(from.c_str(), to.c_str());
    if (renamed == 0) return {};
    // The plain rename onto a folder that holds something says so differently.
    if (errno == ENOTEMPTY) errno = EEXIST;
    return std::unexpected(last_system_error());
}

SaveResult<void> for_each_entry(const fs::path& folder,
                                const std::function<SaveResult<void>(const fs::path&, EntryKind)>& visit) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    // Both the end of the folder and an error stop the loop; ec tells them apart afterwards. An
    // error from visit is returned at once, without seeing the remaining entries.
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const fs::file_status status = entries->symlink_status(ec);
        if (ec) break;
        if (auto visited = visit(entries->path(), kind_of(status.type())); !visited) return visited;
    }
    if (ec) return std::unexpected(SaveError::from_system(ec));
    return {};
}

SaveResult<platform::UniqueFd> open_regular_file(const fs::path& file, bool follow_link) {
    const int no_follow = follow_link ? 0 : O_NOFOLLOW;
    platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | no_follow | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        // With O_NOFOLLOW, ELOOP means the last component is a link, which gets its own message.
        if (errno == ELOOP) return std::unexpected(invalid_data(redirected_entry_text));
        return std::unexpected(SaveError::from_system(std::error_code(errno, std::generic_category())));
    }
    struct stat facts {};
    if (::fstat(fd.get(), &facts) != 0)
        return std::unexpected(SaveError::from_system(std::error_code(errno, std::generic_category())));
    // Checked on the open descriptor, so the file cannot be swapped between the test and the
    // reading.
    if (!S_ISREG(facts.st_mode)) return std::unexpected(invalid_data(unsupported_entry_text));
    // Back to blocking reads: the flag was only there to keep a FIFO's open from waiting.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Compares whole components, so "/a/bc" is not below "/a/b", and a path counts as below itself.
// Links and ".." are not resolved, so callers pass canonical paths.
bool is_at_or_below(const fs::path& path, const fs::path& folder) {
    auto inner = path.begin();
    for (const fs::path& part : folder) {
        if (part.empty()) break;  // only a trailing separator gives an empty part
        if (inner == path.end() || *inner != part) return false;
        ++inner;
    }
    return true;
}

// Unlike fs::create_directory, mkdir fails when the folder exists, so success means this call made
// it. The parent must already be there.
SaveResult<void> create_new_folder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0777) != 0) return std::unexpected(last_system_error());
    return {};
}

}  // namespace detail
}  // namespace kelvoranth::saves
