/*
 * Exercises the hunt for the game's folder on small trees of one-letter files built in temporary
 * folders. A check for missing required files comes first; it then serves as the acceptance test
 * handed to a depth-limited search for the folder that holds the game program, with an
 * accept-everything predicate where only the walk itself matters. The last test carries a known
 * path over to other mount roots. Every test builds its own tree, so their order does not matter.
 */
#include "install/game_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

// Makes the parent folders first, because opening a stream in a folder that does not exist fails
// without a word and the test would then run on an incomplete tree.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

void make_game(const fs::path& folder) { touch(folder / game_program_file); }

const auto accept_all = [](const fs::path&) { return true; };

TEST(MissingGameFiles, NamesWhatIsNotAFileInTableOrder) {
    testing::TempDir dir;
    for (const auto name : required_game_files)
        if (name != "textures.rpf" && name != "common.rpf") touch(dir.path() / name);
    // A folder with a required file's name exists but is no file, so it must be reported along
    // with textures.rpf, which is absent altogether.
    fs::create_directories(dir.path() / "common.rpf");
    EXPECT_EQ(missing_game_files(dir.path()), (std::vector<std::string_view>{"common.rpf", "textures.rpf"}));
    EXPECT_FALSE(holds_all_game_files(dir.path()));

    fs::remove(dir.path() / "common.rpf");
    touch(dir.path() / "common.rpf");
    fs::create_symlink(dir.path() / "common.rpf", dir.path() / "textures.rpf");  // a link to a file is a file
    EXPECT_TRUE(holds_all_game_files(dir.path()));

    const auto all = missing_game_files(dir.path() / "absent");
    EXPECT_EQ(all, (std::vector<std::string_view>(required_game_files.begin(), required_game_files.end())));
}

TEST(SearchGameProgram, BoundedByDepth) {
    testing::TempDir dir;
    const fs::path drive = dir.path() / "drive";
    make_game(drive / "Games" / "Game");
    make_game(drive / "a" / "b" / "c" / "Game");
    // Games/Game lies two levels below the drive, within a limit of 3 but not of 1. The other copy
    // lies four levels down, so it is reached only when the search starts at "a", three levels
    // above it.
    EXPECT_EQ(search_game_program(drive, 3, accept_all), drive / "Games" / "Game");
    EXPECT_EQ(search_game_program(drive, 1, accept_all), std::nullopt);
    EXPECT_EQ(search_game_program(drive / "a", 3, accept_all), drive / "a" / "b" / "c" / "Game");
    fs::remove_all(drive / "Games");
    EXPECT_EQ(search_game_program(drive, 3, accept_all), std::nullopt);
    // Depth 0 still examines the starting folder itself, but none of its children.
    EXPECT_EQ(search_game_program(drive / "a" / "b" / "c" / "Game", 0, accept_all), drive / "a" / "b" / "c" / "Game");
    EXPECT_EQ(search_game_program(drive / "a" / "b" / "c", 0, accept_all), std::nullopt);
}

TEST(SearchGameProgram, SkipsSystemHiddenAndLinkedFolders) {
    struct Case {
        const char* folder;
        bool found_from_above;
    };
    // The last three rows show that names are compared whole: "Windows.old" and "Program Files
    // (Arm)" are still entered although they begin like system folders.
    const Case cases[] = {
        {"Program Files", false}, {"PROGRAMDATA", false}, {"AppData", false},    {"$Recycle.Bin", false},
        {".hidden", false},       {"Library", false},     {"Windows.old", true}, {"Program Files (Arm)", true},
        {"Games", true},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        const fs::path game = dir.path() / c.folder / "Game";
        make_game(game);
        EXPECT_EQ(search_game_program(dir.path(), 3, accept_all).has_value(), c.found_from_above) << c.folder;
        // The caller's own root is never compared with the skip list.
        EXPECT_EQ(search_game_program(dir.path() / c.folder, 2, accept_all), game) << c.folder;
    }

    testing::TempDir dir;
    make_game(dir.path() / "real" / "Game");
    fs::create_directories(dir.path() / "drive");
    // The link sits one level down, well within the limit of 3, so only the refusal to follow
    // linked folders can explain the empty result.
    fs::create_directory_symlink(dir.path() / "real" / "Game", dir.path() / "drive" / "linked");
    EXPECT_EQ(search_game_program(dir.path() / "drive", 3, accept_all), std::nullopt);
}

TEST(SearchGameProgram, RejectedFolderLetsTheSearchGoDeeper) {
    testing::TempDir dir;
    // The outer folder has the program but not the full set, so the predicate turns it down and
    // the search must continue inside it.
    make_game(dir.path() / "Game");
    make_game(dir.path() / "Game" / "full");
    for (const auto name : required_game_files) touch(dir.path() / "Game" / "full" / name);
    EXPECT_EQ(search_game_program(dir.path(), 3, holds_all_game_files), dir.path() / "Game" / "full");
    EXPECT_EQ(search_every_drive({dir.path() / "absent", dir.path()}, holds_all_game_files),
              dir.path() / "Game" / "full");
}

TEST(GameFolderCandidates, SameFolderUnderAnotherMountRoot) {
    testing::TempDir dir;
    const fs::path first = dir.path() / "first";
    const fs::path second = dir.path() / "second";
    fs::create_directories(first / "Games" / "Game");  // the folder alone is not enough
    make_game(second / "Games" / "Game");
    const std::vector<fs::path> roots{dir.path() / "absent", first, second};
    // What is left after the mount point, Games/Game, is tried under each root. The mount point
    // takes three parts under /media, two under /mnt and four under /run/media; the "." and the
    // final slash make no difference.
    EXPECT_EQ(game_folder_candidates("/media/ana/OLD STICK/Games/./Game/", roots), second / "Games" / "Game");
    EXPECT_EQ(game_folder_candidates("/mnt/data/Games/Game", roots), second / "Games" / "Game");
    EXPECT_EQ(game_folder_candidates("/run/media/ana/X/Games/Game", roots), second / "Games" / "Game");
    EXPECT_EQ(game_folder_candidates("/media/ana/OLD STICK", roots), std::nullopt);
    EXPECT_EQ(game_folder_candidates("/", roots), std::nullopt);
    EXPECT_EQ(game_folder_candidates("/Games/Other", roots), std::nullopt);
    EXPECT_EQ(game_folder_candidates("relative/Games/Game", roots), std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::install
