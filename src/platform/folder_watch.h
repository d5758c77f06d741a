#pragma once
// platform/folder_watch.h: whether anything directly inside a folder changed
// since a given moment: a file in it written, truncated or given new status,
// one created, removed or renamed in or out, or the folder itself removed or
// moved. Linux's inotify here; on Windows, and on a file system whose files
// another machine may change, no folder is watched and the caller looks for
// itself. The watch follows the folder, not its path: whoever keeps answers by
// path checks that the path still leads to the same folder. One thread at a
// time (the owner locks).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace kelvoranth::platform {

class FolderWatch {
public:
    // A watched folder and the moment its watch was asked for.
    struct Since {
        int watch = -1;
        std::uint64_t moment = 0;
    };

    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches the folder from now on; none when it cannot be watched (it is
    // missing or no folder, its file system is one other machines may write,
    // or the system's limit of watches is reached).
    [[nodiscard]] std::optional<Since> watch(const std::filesystem::path& folder);

    // Takes in the changes the system has told since the last call.
    void read_changes();

    // True when no change taken in so far was in the watched folder since
    // `since`. False once the system has dropped changes it could not keep.
    [[nodiscard]] bool unchanged(const Since& since) const;

private:
    int fd_ = -1;
    bool opened_ = false;
    std::uint64_t moment_ = 0;
    // Per watch: the moment of its last change, or of its start.
    std::unordered_map<int, std::uint64_t> changed_at_;
};

}  // namespace kelvoranth::platform
