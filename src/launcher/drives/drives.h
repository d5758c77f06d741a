#pragma once
// launcher/drives/drives.h: which "drives" this system has and whether the
// drive of a folder is connected. Here a drive is a mount root: a removable
// drive appears as /media/<user>/<x> or /run/media/<user>/<x>, a fixed one
// as /mnt/<x>; <x> is the drive's label. Caller's thread; reads the mount
// tables and the file system only.
//
// Every decision takes a `DriveFacts`, so tests describe mounts without
// mounting anything; `system_drive_facts()` reads this machine's.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::drives {

namespace fs = std::filesystem;

struct DriveFacts {
    std::vector<fs::path> mounted;  // mount points, in the mount table's order
    std::vector<fs::path> fstab;    // mount points listed in /etc/fstab
    std::function<bool(const fs::path&)> exists;
};

// /proc/self/mounts and /etc/fstab as they are now; unreadable tables are empty.
[[nodiscard]] DriveFacts system_drive_facts();

// The mount points (second field) of a mounts or fstab text, with the
// octal escapes (\040 and the like) decoded; comments and blank lines skipped.
[[nodiscard]] std::vector<fs::path> parse_mount_points(std::string_view table);

// The mount root a path lies under by the naming rule above, or none.
struct MountRoot {
    fs::path root;
    std::string label;
    bool removable = false;  // below /media or /run/media, not /mnt
};
[[nodiscard]] std::optional<MountRoot> mount_root_of(const fs::path& path);

// False only when the path lies under a removable mount root that is
// missing, or under /mnt/<x> listed in fstab but not mounted. A relative
// path, and any path outside those roots, is reachable.
[[nodiscard]] bool drive_reachable(const fs::path& path, const DriveFacts& facts);
[[nodiscard]] bool drive_reachable(const fs::path& path);

// The label shown for the drive of a folder: <x> of its mount root, else
// the name after /Volumes/, else the whole path as text.
[[nodiscard]] std::string drive_label(const fs::path& path);

// Folders of the operating system itself (/proc, /sys, /usr, ...), where
// no game folder is looked for; /run/media below /run is not one of them.
[[nodiscard]] bool is_system_root(const fs::path& path);

// "/" first, then every mounted folder that is not a system root, in the
// mount table's order, each once; only those that are folders (not links).
[[nodiscard]] std::vector<fs::path> drive_roots(const DriveFacts& facts);
[[nodiscard]] std::vector<fs::path> drive_roots();

}  // namespace kelvoranth::drives
