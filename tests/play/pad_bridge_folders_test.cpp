/*
 * Tests how bridges are removed and how the list of folders holding them is kept, on real files in
 * a temporary folder. A file counts as the launcher's own when it contains the marker, and only
 * then may it be deleted. Remembering adds a folder to the list, and syncing walks that list,
 * deletes bridges under the given roots and writes back the folders that remain.
 */
#include "launcher/pad_bridge/pad_bridge_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "records/replace_file.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Zero bytes stand before the marker, so a search that ends at the first zero would miss it.
const std::string our_bridge = std::string("MZ\0\0", 4) + "...KELVORANTH-PAD-BRIDGE/1...";

TEST(RemovePadBridge, DeletesOnlyFilesWithTheMarker) {
    testing::TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        bool removed;
    };
    const Case cases[] = {
        {"ours", our_bridge, true},
        {"older-ours", std::string("KELVORANTH-PAD-BRIDGE/0"), true},
        {"marker-only", "KELVORANTH-PAD-BRIDGE/", true},
        {"short", "KELVORANTH-PAD-BRIDGE", false},
        {"foreign", std::string(4096, 'z'), false},
    };
    for (const auto& c : cases) {
        write(dir.path() / c.name / pad_bridge::pad_bridge_file, c.content);
        // The result tells whether a file was deleted; a missing folder gives false as well.
        EXPECT_EQ(pad_bridge::remove_pad_bridge(dir.path() / c.name), c.removed) << c.name;
        EXPECT_EQ(fs::exists(dir.path() / c.name / pad_bridge::pad_bridge_file), !c.removed) << c.name;
    }
    EXPECT_FALSE(pad_bridge::remove_pad_bridge(dir.path() / "no-such-folder"));
}

TEST(PadBridgeList, ReadsLooseLinesWritesLfAndRemembersOnce) {
    testing::TempDir dir;
    // Carriage returns and blank lines are dropped and a last line without a line end counts, but
    // spaces around a name stay, as they may belong to it.
    write(dir.path() / pad_bridge::pad_bridge_list_file, "/games/a\r\n\r\n   \n\t\n /games/b \n/games/c");
    EXPECT_EQ(pad_bridge::read_pad_bridge_folders(dir.path()),
              (std::vector<fs::path>{"/games/a", " /games/b ", "/games/c"}));

    // The closing slash does not make it a new folder, so the list gains only "/games/d", and that
    // once.
    pad_bridge::remember_pad_bridge_folder(dir.path(), "/games/a/");
    pad_bridge::remember_pad_bridge_folder(dir.path(), "/games/d");
    pad_bridge::remember_pad_bridge_folder(dir.path(), "/games/d");
    EXPECT_EQ(records::read_whole_file(dir.path() / pad_bridge::pad_bridge_list_file),
              "/games/a\n /games/b \n/games/c\n/games/d\n");

    // An empty list removes the file instead of leaving an empty one.
    pad_bridge::write_pad_bridge_folders(dir.path(), {});
    EXPECT_FALSE(fs::exists(dir.path() / pad_bridge::pad_bridge_list_file));
    EXPECT_TRUE(pad_bridge::read_pad_bridge_folders(dir.path()).empty());
}

TEST(SyncPadBridgeFolders, RemovesInsideRootsAndKeepsTheRestInOrder) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path clone = data / "repos" / "a_b";
    const fs::path build = data / "target" / "a_b";
    const fs::path other = data / "target" / "a_bc";  // a sibling with a longer name
    const fs::path outside = dir.path() / "elsewhere";
    for (const fs::path& folder : {clone / "bin", build, other, outside}) {
        write(folder / pad_bridge::pad_bridge_file, our_bridge);
        pad_bridge::remember_pad_bridge_folder(data, folder);
    }
    write(build / "sub" / pad_bridge::pad_bridge_file, "foreign dll");
    pad_bridge::remember_pad_bridge_folder(data, build / "sub");

    // The second root ends in a slash and must match all the same. "a_bc" begins with the text
    // "a_b" but is no folder inside it, so it stays.
    pad_bridge::sync_pad_bridge_folders(data, {clone, build / ""});
    EXPECT_FALSE(fs::exists(clone / "bin" / pad_bridge::pad_bridge_file));
    EXPECT_FALSE(fs::exists(build / pad_bridge::pad_bridge_file));
    EXPECT_TRUE(fs::exists(build / "sub" / pad_bridge::pad_bridge_file));  // foreign: dropped from the list, not deleted
    EXPECT_EQ(pad_bridge::read_pad_bridge_folders(data), (std::vector<fs::path>{other, outside}));

    // No roots means no limit: the remaining bridges go, even the one outside the data folder, and
    // the list file with them.
    pad_bridge::sync_pad_bridge_folders(data, {});
    EXPECT_FALSE(fs::exists(other / pad_bridge::pad_bridge_file));
    EXPECT_FALSE(fs::exists(outside / pad_bridge::pad_bridge_file));
    EXPECT_FALSE(fs::exists(data / pad_bridge::pad_bridge_list_file));
}

}  // namespace
}  // namespace kelvoranth::play
