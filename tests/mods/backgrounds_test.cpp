// The backgrounds folder's place and the pictures a folder offers.
#include "mods/backgrounds.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/env.h"
#include "support/temp_dir.h"

namespace kelvoranth::mods {
namespace {

namespace fs = std::filesystem;
using kelvoranth::testing::TempDir;

// Checks where the backgrounds folder lies and which entries of a folder are offered as pictures.
// The tests either override environment variables or fill a temporary folder with names, and the
// listed paths are cut down here to file names in the order received, so one comparison covers
// both selection and order.
std::vector<std::string> names(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const fs::path& path : paths) out.push_back(path.filename().string());
    return out;
}

TEST(Backgrounds, FolderIsInTheLaunchersDataFolder) {
    {
        const platform::EnvOverride env({{"LOCALAPPDATA", "/local"}, {"XDG_DATA_HOME", "/xdg"}});
        EXPECT_EQ(backgrounds_dir(), fs::path("/local/Kelvoranth/backgrounds"));
    }
    // The first override ended with its block, so LOCALAPPDATA is now out of play and
    // XDG_DATA_HOME decides.
    const platform::EnvOverride env({{"LOCALAPPDATA", std::nullopt}, {"XDG_DATA_HOME", "/xdg"}});
    EXPECT_EQ(backgrounds_dir(), fs::path("/xdg/Kelvoranth/backgrounds"));
}

TEST(Backgrounds, ListsPicturesByNameInByteOrder) {
    const TempDir temp;
    for (const char* name : {"b.jpg", "A.PNG", "a.webp", "notes.txt", ".png", "photo", "x.JPEG", "y.WebP", "z."})
        std::ofstream(temp.path() / name) << "x";
    // A folder with a picture's name counts: only the name is looked at.
    fs::create_directory(temp.path() / "shots.png");
    // Capitals sort before small letters in byte order, so A.PNG precedes a.webp. The entry .png
    // is left out because nothing stands before its ending.
    EXPECT_EQ(names(list_backgrounds(temp.path())),
              (std::vector<std::string>{"A.PNG", "a.webp", "b.jpg", "shots.png", "x.JPEG", "y.WebP"}));
    EXPECT_EQ(list_backgrounds(temp.path()).front(), temp.path() / "A.PNG") << "full paths";
}

TEST(Backgrounds, MissingFolderListsEmptyAndStaysMissing) {
    const TempDir temp;
    EXPECT_TRUE(list_backgrounds(temp.path() / "backgrounds").empty());
    EXPECT_FALSE(fs::exists(temp.path() / "backgrounds"));
}

}  // namespace
}  // namespace kelvoranth::mods
