/*
 * Checks how mount table text becomes a list of mount points, whether the drive under a path is
 * present, and how drives are named and listed. DriveFacts carries the mounted folders, the fstab
 * entries and an existence check, so the reachability rules run on made-up drives. The listing
 * test is different: it needs real folders, because links and missing folders have to be told
 * apart on disk.
 */
#include "launcher/drives/drives.h"

#include <gtest/gtest.h>

#include <set>

#include "support/temp_dir.h"

namespace kelvoranth::drives {
namespace {

// The second field of a line is the mount point, and spaces or tabs may separate the fields.
// Comments, blank lines and a line with a single field give nothing. In "/mnt/My\040Games" the
// octal 040 is 32, a space, which fstab has to escape because a space would end the field.
TEST(MountTables, ReadsMountPointsWithEscapes) {
    const std::string_view fstab =
        "# <file system> <mount point> <type>\n"
        "UUID=1 / ext4 defaults 0 1\n"
        "\n"
        "   LABEL=data\t/mnt/data  ext4 noauto 0 2\n"
        "/dev/sdb1 /mnt/My\\040Games vfat user 0 0\r\n"
        "broken-line-without-point\n";
    EXPECT_EQ(parse_mount_points(fstab), (std::vector<fs::path>{"/", "/mnt/data", "/mnt/My Games"}));
}

struct ReachCase {
    std::string_view path;
    bool reachable;
};

TEST(DriveReachable, MountRootRule) {
    // The existence check below refers to this set, so it has to outlive facts.
    const std::set<fs::path> present = {"/media/ana/STICK", "/run/media/bo/Disk"};
    DriveFacts facts{.mounted = {"/", "/mnt/live"},
                     .fstab = {"/", "/mnt/live", "/mnt/sleeping"},
                     .exists = [&](const fs::path& p) { return present.contains(p); }};
    // Under /media and /run/media the drive's own folder must exist, so a path below GONE fails,
    // while "/media/ana" is too short to name a drive. Under /mnt, a point that fstab lists must
    // also be mounted. One that fstab does not list counts as a plain folder and is reachable.
    const ReachCase cases[] = {
        {"/media/ana/STICK/Games", true},
        {"/media/ana/GONE/Games", false},
        {"/media/ana/GONE", false},
        {"/media/ana", true},
        {"/run/media/bo/Disk/x", true},
        {"/run/media/bo/Old/x", false},
        {"/mnt/live/x", true},
        {"/mnt/sleeping/x", false},
        {"/mnt/sleeping/", false},
        {"/mnt/not-in-fstab/x", true},
        {"/home/ana/Games", true},
        {"relative/media/a/b", true},
        {"/mnt", true},
    };
    for (const auto& [path, reachable] : cases) EXPECT_EQ(drive_reachable(path, facts), reachable) << path;
}

TEST(DriveLabels, FromMountRootVolumesOrWholePath) {
    EXPECT_EQ(drive_label("/media/ana/USB STICK/k"), "USB STICK");
    EXPECT_EQ(drive_label("/run/media/bo/Disk2"), "Disk2");
    EXPECT_EQ(drive_label("/mnt/data/k"), "data");
    EXPECT_EQ(drive_label("/Volumes/Mac HD/k"), "Mac HD");
    EXPECT_EQ(drive_label("/home/ana"), "/home/ana");
}

TEST(DriveRoots, RootThenMountedFoldersWithoutSystemRoots) {
    testing::TempDir dir;
    const fs::path a = dir.path() / "a";
    const fs::path b = dir.path() / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    fs::create_directory_symlink(a, dir.path() / "link");
    // The order of the mount list is kept, so b comes before a. The second b, the link to a and
    // the missing folder are dropped, as are the system mounts.
    DriveFacts facts{.mounted = {"/", "/proc", "/sys/fs/cgroup", "/run/user/1000", b, a, b, dir.path() / "link",
                                 dir.path() / "missing"},
                     .fstab = {},
                     .exists = {}};
    EXPECT_EQ(drive_roots(facts), (std::vector<fs::path>{"/", b, a}));
}

// Whole path components are compared, so "/procedures" is not below "/proc", and "usr" further
// down a path does not count. "/run/media" is exempt because removable drives appear there.
TEST(SystemRoots, ByComponents) {
    EXPECT_TRUE(is_system_root("/proc"));
    EXPECT_TRUE(is_system_root("/usr/share"));
    EXPECT_TRUE(is_system_root("/run/user/1000"));
    EXPECT_FALSE(is_system_root("/run/media/ana/Disk"));
    EXPECT_FALSE(is_system_root("/procedures"));
    EXPECT_FALSE(is_system_root("/home/ana/usr"));
    EXPECT_FALSE(is_system_root("/"));
}

}  // namespace
}  // namespace kelvoranth::drives
