#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "platform/folder_watch.h"

namespace kelvoranth::platform {
namespace {

// The file systems whose every change passes through this system's kernel,
// so a watch hears of it. A network or user-space file system may change
// under the watch without a word, and is looked at instead.
bool local_file_system(const std::filesystem::path& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x9123683EUL:  // btrfs
        case 0x58465342UL:  // xfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // f2fs
        case 0xCA451A4EUL:  // bcachefs
        case 0x2FC12FC1UL:  // zfs
        case 0x794C7630UL:  // overlayfs
            return true;
        default: return false;
    }
}

constexpr std::uint32_t watched_changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                          IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

FolderWatch::FolderWatch() = default;

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FolderWatch::Since> FolderWatch::watch(const std::filesystem::path& folder) {
    // Opened at the first watch: the system allows each user only so many.
    if (fd_ < 0 && !opened_) {
        opened_ = true;
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (fd_ < 0) return std::nullopt;
    const int watch = ::inotify_add_watch(fd_, folder.c_str(), watched_changes);
    if (watch < 0) return std::nullopt;
    if (!local_file_system(folder)) {
        ::inotify_rm_watch(fd_, watch);
        return std::nullopt;
    }
    // A watch the system hands out again, or one new, starts now: nothing
    // seen before it says anything about the folder it now watches. (The end
    // of an earlier watch of that number, still untold, only ends this one
    // early: the folder is looked at again.)
    if (!changed_at_.contains(watch)) changed_at_[watch] = ++moment_;
    return Since{watch, moment_};
}

bool FolderWatch::unchanged(const Since& since) const {
    if (fd_ < 0) return false;
    const auto found = changed_at_.find(since.watch);
    return found != changed_at_.end() && found->second <= since.moment;
}

void FolderWatch::read_changes() {
    if (fd_ < 0) return;
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    while (true) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                // Changes were lost: no watch can vouch for its folder any more.
                ++moment_;
                for (auto& [watch, changed] : changed_at_) changed = moment_;
                continue;
            }
            if (event.mask & IN_IGNORED) {
                // The watch ended (its folder is gone); the system may hand its
                // number out again for another folder.
                changed_at_.erase(event.wd);
                continue;
            }
            changed_at_[event.wd] = ++moment_;
        }
    }
}

}  // namespace kelvoranth::platform
