/*
 * Checks how folder sizes are summed and split by project, how the report is written as JSON, and
 * which chosen folders lie on drives that cannot be reached. The size tests build real trees in a
 * temporary folder and give each kind of file its own size, so a total shows what was counted and
 * how often. The JSON test fills a report by hand and needs no disk. The drive tests pass in their
 * own reachability check, so they work on path texts alone and need no mounted drive.
 */
#include "launcher/storage/storage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_tests.h"
#include "support/temp_dir.h"

namespace kelvoranth::storage {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, then a file of exactly the given number of bytes.
void write(const fs::path& file, std::size_t bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
}

// What find counts: every entry that is neither a folder nor a link.
std::uint64_t find_sum(const fs::path& tree) {
    // find does not follow links by default, so what lies behind a link is left out, and the link
    // itself is dropped by type. The %s format prints the size in bytes, not the disk blocks used.
    const std::string command = "find '" + tree.string() + "' ! -type d ! -type l -printf '%s\\n'";
    // pclose as the deleter closes the pipe and waits for the command on every way out.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::uint64_t sum = 0;
    unsigned long long size = 0;
    while (std::fscanf(pipe.get(), "%llu", &size) == 1) sum += size;
    return sum;
}

TEST(FolderSize, MatchesFindOverATreeWithLinks) {
    testing::TempDir dir;
    const fs::path tree = dir.path() / "tree";
    write(tree / "a.bin", 1000);
    write(tree / "sub" / "b.bin", 2345);
    write(tree / "sub" / "deep" / "c.bin", 17);
    fs::create_directories(tree / "empty");
    // Large and outside the tree, so following either link to it would show at once in the sum.
    write(dir.path() / "outside" / "big.bin", 100000);
    fs::create_symlink(dir.path() / "outside", tree / "link-to-folder");
    fs::create_symlink(dir.path() / "outside" / "big.bin", tree / "sub" / "link-to-file");
    fs::create_symlink(tree / "missing", tree / "dangling");

    // 1000 + 2345 + 17 = 3362. Pinning the number keeps a find that printed nothing from agreeing
    // with a folder_size of 0.
    EXPECT_EQ(find_sum(tree), 3362u);
    EXPECT_EQ(folder_size(tree), find_sum(tree));
    EXPECT_EQ(folder_size(dir.path() / "no-such-folder"), 0u);
}

// The 10 bytes under repos belong to the project, while the 5 in the workspace's top folder belong
// to none and go to other, which makes 15 in total.
TEST(StorageReportTotals, StrayFilesAreOther) {
    testing::TempDir dir;
    const fs::path ws = dir.path() / "ws";
    write(ws / "repos" / "a_b" / "src.txt", 10);
    write(ws / "stray.log", 5);
    const StorageReport report = storage_report(ws, ws / "cache", {"a_b"});
    EXPECT_EQ(report.total_bytes, 15u);
    EXPECT_EQ(report.other_bytes, 5u);
    ASSERT_EQ(report.projects.size(), 1u);
    // The report was given only the slug, so repo and label repeat it.
    EXPECT_EQ(report.projects[0], (StorageRow{"a_b", "a_b", "a_b", 10, 0, 0, 0, 0}));
    EXPECT_FALSE(report.free_bytes);
}

// Each kind of folder fills its own decimal digit, so a project adds up to 1 + 20 + 300 + 4000 +
// 50000 = 54321. A part that is missed or counted twice changes just its digit.
TEST(StorageReportTotals, CacheCountsOnceWhereverItLives) {
    testing::TempDir dir;
    const fs::path ws = dir.path() / "ws";
    for (const char* slug : {"a_b", "c_d"}) {
        write(ws / "repos" / slug / "f", 1);
        write(ws / "target" / slug / "f", 20);
        write(ws / "previous" / slug / "f", 300);
        write(ws / "data" / slug / "f", 4000);
        write(ws / "cache" / slug / "f", 50000);
        write(dir.path() / "ws-cache" / slug / "f", 600000);
    }

    // The empty last part gives the path a trailing slash. It must still be seen as lying inside
    // the workspace, or its bytes would be added a second time.
    const StorageReport inside = storage_report(ws, ws / "cache" / "", {"a_b", "c_d"});
    EXPECT_EQ(inside.total_bytes, 2u * 54321);
    EXPECT_EQ(inside.other_bytes, 0u);
    // The row lists cache before saves, so 50000 stands ahead of 4000.
    EXPECT_EQ(inside.projects[1], (StorageRow{"c_d", "c_d", "c_d", 1, 20, 300, 50000, 4000}));

    // "ws-cache" begins with the workspace's name but is not inside it.
    const StorageReport sibling = storage_report(ws, dir.path() / "ws-cache", {"a_b", "c_d"});
    // 108642 bytes lie in the workspace and 1200000 in the cache beside it, 1308642 together.
    EXPECT_EQ(sibling.total_bytes, 2u * 54321 + 2u * 600000);
    EXPECT_EQ(sibling.other_bytes, 2u * 50000);  // the unused cache inside the workspace
}

// The five sizes differ so that swapped fields show. The totals need not match the row, since the
// writer only copies them, and an absent free_bytes is written as null and not left out.
TEST(StorageReportJson, KeysInReplyOrder) {
    StorageReport report;
    report.total_bytes = 9;
    report.other_bytes = 1;
    report.projects.push_back(StorageRow{"a_b", "a/b", "A", 1, 2, 3, 4, 5});
    EXPECT_EQ(json::write_compact(report),
              R"({"total_bytes":9,"other_bytes":1,"free_bytes":null,"projects":[{"slug":"a_b","repo":"a/b",)"
              R"("label":"A","sources":1,"builds":2,"previous":3,"cache":4,"saves":5}]})");
}

TEST(OfflineDrives, ListsUnreachableChoicesInOrderWithLabels) {
    // Returns true for a folder that can be reached, so only paths under /media/ count as offline
    // here.
    const auto unplugged = [](const fs::path& path) { return !path.string().starts_with("/media/"); };
    const FolderChoices choices{
        .install_dir = "  /media/ana/USB STICK/Kelvoranth ",
        .cache_dir = "",
        .saves_dir = " \t ",
        .game_dir = "/home/ana/Games",
    };
    // The path comes back without its outer blanks, and its label is the drive's folder name.
    // Empty and blank choices are skipped, and the game folder is reachable.
    EXPECT_EQ(offline_drives(choices, unplugged),
              (std::vector<OfflineDrive>{{"install", "/media/ana/USB STICK/Kelvoranth", "USB STICK"}}));

    // The label is the part after /mnt/ or /Volumes/, or the one after the user's folder under
    // /run/media/. A path that fits none of these is its own label.
    const FolderChoices all_off{"/mnt/data/k", "/run/media/ana/Disk2/c", "/Volumes/Mac/s", "relative/game"};
    const auto nothing_reachable = [](const fs::path&) { return false; };
    EXPECT_EQ(offline_drives(all_off, nothing_reachable),
              (std::vector<OfflineDrive>{{"install", "/mnt/data/k", "data"},
                                         {"cache", "/run/media/ana/Disk2/c", "Disk2"},
                                         {"saves", "/Volumes/Mac/s", "Mac"},
                                         {"game", "relative/game", "relative/game"}}));
}

// A folder text longer than any path lies on no drive: it is never made into
// a path to look at (one of megabytes would take seconds to build).
TEST(OfflineDrives, ATextLongerThanAnyPathIsOnNoDrive) {
    std::string longest = "/media/ana/USB/";
    // Fills the path up to exactly the limit, which is still allowed; one more byte makes the text
    // too long.
    longest.resize(platform::longest_path_bytes, 'g');
    const std::string longer = longest + "g";
    std::vector<std::size_t> looked_at;
    const auto unplugged = [&](const fs::path& path) {
        looked_at.push_back(path.native().size());
        return false;
    };
    const FolderChoices choices{.install_dir = longest, .cache_dir = "", .saves_dir = "", .game_dir = longer};
    EXPECT_EQ(offline_drives(choices, unplugged), (std::vector<OfflineDrive>{{"install", longest, "USB"}}));
    // The check ran once, for the install folder. The overlong game folder was dropped before it
    // was looked at, even though this check calls every path unreachable.
    EXPECT_EQ(looked_at, std::vector<std::size_t>{longest.size()});
}

}  // namespace
}  // namespace kelvoranth::storage
