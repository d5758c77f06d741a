/*
 * Checks, on real files in temporary folders, the search for a complete game folder and the
 * emptying of a project's shader cache, together with the path, size and listing helpers. The
 * search gets its settings, a receiver for log lines and the roots to look under from a fixture,
 * so a test lays out folders, runs it and compares the answer, the lines and the folder left in
 * the settings. The cache tests point a workspace at a temporary data folder. They check the
 * answer and also that everything outside the project's own folder is still there.
 */
#include "diagnose/folder_fixes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "install/game_files.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

// Writes the required files empty, which is enough because the search accepts a folder by the
// names in it. Naming one in `except` gives a folder that lacks just that file.
void make_game(const fs::path& folder, std::string_view except = {}) {
    for (const std::string_view name : install::required_game_files)
        if (name != except) kv_test::write_text(folder / name, "");
}

// A file of `bytes` bytes without writing them (sizes come from metadata).
void sized_file(const fs::path& file, std::uintmax_t bytes) {
    // The file has to exist before it can be resized. This call also makes the folders above it,
    // which the tests count on when they pass deep paths.
    kv_test::write_text(file, "");
    fs::resize_file(file, bytes);
}

TEST(PathStrictlyInside, ComparesWholeComponents) {
    struct Case {
        const char* base;
        const char* path;
        bool inside;
    };
    // Comparing text alone would fail here: /c/cache-old starts with /c/cache but is another
    // folder. The base itself never counts, also not with a slash or a dot at the end. Dots are
    // resolved first, so /c/cache/../p means /c/p and /c/cache/p/.. means the base. A relative
    // path is not inside an absolute base.
    const Case cases[] = {
        {"/c/cache", "/c/cache/p", true},
        {"/c/cache/", "/c/cache/p", true},
        {"/c/cache", "/c/cache/./p/q", true},
        {"/c/cache", "/c/cache", false},
        {"/c/cache", "/c/cache/", false},
        {"/c/cache", "/c/cache/.", false},
        {"/c/cache", "/c/other/p", false},
        {"/c/cache", "/c/cache-old/p", false},
        {"/c/cache", "/c", false},
        {"/c/cache", "/c/cache/../p", false},
        {"/c/cache", "/c/cache/p/..", false},
        {"/c/cache", "c/cache/p", false},
    };
    for (const Case& c : cases) EXPECT_EQ(path_strictly_inside(c.base, c.path), c.inside) << c.base << " " << c.path;
}

TEST(FolderTreeBytes, SumsFilesAndNeverFollowsLinks) {
    testing::TempDir dir;
    const fs::path tree = dir.path() / "tree";
    sized_file(tree / "a.bin", 10);
    sized_file(tree / "sub" / "deeper" / "b.bin", 5);
    sized_file(dir.path() / "outside" / "big.bin", 1000);
    fs::create_symlink(dir.path() / "outside" / "big.bin", tree / "file-link");
    fs::create_directory_symlink(dir.path() / "outside", tree / "sub" / "folder-link");
    // A link back to the tree's own top. Following it would count the same files again and again.
    fs::create_directory_symlink(tree, tree / "loop");

    // 10 and 5 bytes make 15. Following either link to the outside folder would add 1000.
    EXPECT_EQ(folder_tree_bytes(tree), 15U);
    EXPECT_EQ(folder_tree_bytes(tree / "a.bin"), 10U);
    // A link is not followed even when it is the starting path, so it counts as 0. An absent path
    // also gives 0 and not an error.
    EXPECT_EQ(folder_tree_bytes(tree / "file-link"), 0U);
    EXPECT_EQ(folder_tree_bytes(dir.path() / "absent"), 0U);
}

TEST(ListFolder, ListsOrNamesThePathAndTheSystemError) {
    testing::TempDir dir;
    kv_test::write_text(dir.path() / "one", "");
    fs::create_directory(dir.path() / "two");
    const auto listing = list_folder(dir.path());
    ASSERT_TRUE(listing.has_value());
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : *listing) names.push_back(entry.path().filename());
    // The order in which a folder is listed is not fixed, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));

    const fs::path absent = dir.path() / "absent";
    // The path and the system's own text are both part of the message, so an absent folder can be
    // told from a file given in place of one.
    EXPECT_EQ(list_folder(absent).error(), "Could not list " + absent.string() + ": No such file or directory");
    EXPECT_EQ(list_folder(dir.path() / "one").error(),
              "Could not list " + (dir.path() / "one").string() + ": Not a directory");
}

// Holds what the search reads and changes: the settings with the chosen folder, the roots that
// stand for drives, and the lines it reports.
class GameFilesFix : public ::testing::Test {
protected:
    // Handing in the roots keeps the search inside the temporary folder. Lines are added to those
    // of earlier runs, so a test that runs twice and compares them has to clear them in between.
    FixResult run() {
        return find_game_files(
            plan, [this](std::string_view line) { lines.emplace_back(line); }, roots);
    }
    std::string searching_from(const fs::path& folder) const {
        return "Searching for the game files from " + folder.string() + " onwards.";
    }

    testing::TempDir dir;
    // The order of these members matters: the folders are built from `dir`, and the roots from
    // `drive`.
    fs::path chosen = dir.path() / "chosen";
    fs::path drive = dir.path() / "drive";
    std::vector<fs::path> roots{drive};
    jobs::JobSettings plan;
    std::vector<std::string> lines;
};

TEST_F(GameFilesFix, ChosenFolderLackingOneFileIsNamedBeforeTheSearch) {
    // One file short, so the chosen folder is refused although all the others are there. The
    // complete copy under the drive is found next and replaces it in the settings.
    make_game(chosen, "textures.rpf");
    make_game(drive / "Games" / "Game");
    plan.game_dir = chosen.string();

    const fs::path found = drive / "Games" / "Game";
    EXPECT_EQ(run(), "Found the game in " + found.string() + " and checked every required file.");
    EXPECT_EQ(lines, (std::vector<std::string>{"Not in the chosen folder: textures.rpf.", searching_from(chosen),
                                               "Every required file is in " + found.string() + "."}));
    EXPECT_EQ(plan.game_dir, found.string());
}

TEST_F(GameFilesFix, WithoutAChosenFolderTheDrivesAreStillSearched) {
    make_game(drive / "Games" / "Game");
    const fs::path found = drive / "Games" / "Game";
    // With no folder chosen there is nothing to call incomplete, so the log starts with the search
    // itself, in the wording for drives.
    EXPECT_TRUE(run().has_value());
    EXPECT_EQ(lines, (std::vector<std::string>{"Searching for the game files on every drive.",
                                               "Every required file is in " + found.string() + "."}));
    EXPECT_EQ(plan.game_dir, found.string());
}

TEST_F(GameFilesFix, TheChosenFolderAndWhatIsBelowItComeBeforeTheDrives) {
    make_game(drive / "Games" / "Game");
    // Both copies are complete, so only the order of the search can decide. This one lies two
    // levels down, so the search must go below the chosen folder before it turns to the drives.
    make_game(chosen / "two" / "Game");
    plan.game_dir = chosen.string();
    EXPECT_TRUE(run().has_value());
    EXPECT_EQ(plan.game_dir, (chosen / "two" / "Game").string());

    // Complete itself, the chosen folder wins over the copy below it, and
    // nothing is said to be missing.
    make_game(chosen);
    // The run above moved the setting to the copy it found, so the chosen folder is put back
    // before the second run.
    plan.game_dir = chosen.string();
    lines.clear();
    EXPECT_EQ(run(), "Found the game in " + chosen.string() + " and checked every required file.");
    EXPECT_EQ(lines,
              (std::vector<std::string>{searching_from(chosen), "Every required file is in " + chosen.string() + "."}));
}

TEST_F(GameFilesFix, TheSamePathOnAnotherDriveComesBeforeTheDriveSearchWhenComplete) {
    // The remembered drive is gone; the same path sits under the second root.
    const fs::path other = dir.path() / "other";
    // `drive` stands first on purpose. A plain search in root order would find its copy first, so
    // the second root can only win through the remembered path.
    roots = {drive, other};
    // The part after the mount point, Games/Game, is what gets tried under each root. Under the
    // second root this gives other/Games/Game.
    plan.game_dir = "/mnt/kv-unplugged-drive/Games/Game";
    make_game(drive / "Elsewhere" / "Game");
    make_game(other / "Games" / "Game", "data.rpf");

    EXPECT_TRUE(run().has_value());
    EXPECT_EQ(plan.game_dir, (drive / "Elsewhere" / "Game").string()) << "an incomplete candidate is passed over";

    // With its last file written, the candidate is complete and now wins over the copy under the
    // first root.
    kv_test::write_text(other / "Games" / "Game" / "data.rpf", "");
    plan.game_dir = "/mnt/kv-unplugged-drive/Games/Game";
    EXPECT_TRUE(run().has_value());
    EXPECT_EQ(plan.game_dir, (other / "Games" / "Game").string());
}

TEST_F(GameFilesFix, NothingCompleteFailsAndKeepsTheGameFolder) {
    // Both places hold the program file and nothing else, so finding the program alone must not be
    // enough to accept a folder.
    kv_test::write_text(chosen / install::game_program_file, "");
    kv_test::write_text(drive / "Games" / "Game" / install::game_program_file, "");
    plan.game_dir = chosen.string();

    EXPECT_EQ(run().error(), "No folder with every required game file was found. Choose it with Browse.");
    EXPECT_EQ(plan.game_dir, chosen.string());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Not in the chosen folder: MicrosoftGame.Config, common.rpf, data.rpf, levels.rpf, "
                                        "script.rpf, shaders.rpf, textures.rpf.",
                                        searching_from(chosen)}));
}

// Sets the file system's immutable mark, which even root cannot delete past;
// cleared again at the end so the temp folder can go.
class ImmutableMark {
public:
    // Setting the mark can fail, as it depends on the file system and on the rights of the
    // process. The result is kept, so the destructor only clears a mark that was really set, and a
    // test can ask whether to go on.
    explicit ImmutableMark(const fs::path& file) : file_(file) { set_ = change(true); }
    ~ImmutableMark() {
        if (set_) (void)change(false);
    }
    // A copy would clear the mark a second time, or while the first object still counts on it.
    ImmutableMark(const ImmutableMark&) = delete;
    ImmutableMark& operator=(const ImmutableMark&) = delete;
    [[nodiscard]] bool is_set() const { return set_; }
    void clear() {
        // The flag drops only when the clearing worked. Otherwise the destructor tries once more.
        if (set_ && change(false)) set_ = false;
    }

private:
    bool change(bool on) const {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // The second call writes the whole set of flags, so it has to start from the ones just
            // read. Writing only the one bit would wipe the file's other flags.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path file_;
    bool set_ = false;
};

class ShaderCacheClearing : public ::testing::Test {
protected:
    // Moves the workspace's data folder into the temporary one, so that clearing can never reach a
    // real cache.
    void SetUp() override { workspace.set_data_dir_override((dir.path() / "data").string()); }

    FixResult clear() const { return clear_shader_cache(repo, workspace); }
    static std::string cleared(std::string_view megabytes, const fs::path& folder) {
        return "Cleared " + std::string(megabytes) + " MB from " + folder.string() +
               " and checked it is empty; the next Play fills it again.";
    }

    testing::TempDir dir;
    workspace::Workspace workspace;
    fs::path root = dir.path() / "data" / "cache";
    std::string repo = "owner/game";
    // The slash in the repo name becomes an underscore, which makes one folder directly below the
    // root for each project.
    fs::path folder = root / "owner_game";
};

TEST_F(ShaderCacheClearing, RefusesAFolderNotStrictlyInsideTheRoot) {
    sized_file(root / "other_project" / "kept.bin", 3);
    sized_file(root / "kept.bin", 4);
    sized_file(dir.path() / "data" / "beside.bin", 5);
    struct Case {
        const char* repo;
        std::string folder;
    };
    // These names have no slash to replace, so they reach the path as they are and point at the
    // root or above it. The refusal shows the joined path as built, with the dots still in it.
    const Case cases[] = {
        {"", root.string() + "/"},  // the root itself
        {".", root.string() + "/."},
        {"..", root.string() + "/.."},  // its parent, outside it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clear_shader_cache(c.repo, workspace).error(),
                  c.folder + " is not inside the cache folder " + root.string() + "; nothing was deleted.")
            << c.repo;
    }
    // One file in another project's folder, one in the root and one beside the root: each would be
    // lost if one of the refused paths were emptied.
    EXPECT_TRUE(fs::exists(root / "other_project" / "kept.bin"));
    EXPECT_TRUE(fs::exists(root / "kept.bin"));
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "beside.bin"));
}

TEST_F(ShaderCacheClearing, RefusesALinkOrAFileInPlaceOfTheFolder) {
    const fs::path target = dir.path() / "target";
    sized_file(target / "kept.bin", 7);
    fs::create_directories(root);
    for (const bool as_link : {true, false}) {
        // Removes the link itself and not what it points to. In the first pass there is nothing to
        // remove, which is no error.
        fs::remove(folder);
        if (as_link) {
            fs::create_directory_symlink(target, folder);
        } else {
            sized_file(folder, 2);
        }
        EXPECT_EQ(clear().error(), folder.string() + " is not a folder; nothing was deleted.") << as_link;
        // For a link this check looks at its target, so it shows that both the link and the folder
        // behind it are still there.
        EXPECT_TRUE(fs::exists(folder)) << as_link;
    }
    EXPECT_TRUE(fs::exists(target / "kept.bin"));
}

TEST_F(ShaderCacheClearing, EmptiesTheFolderAndLeavesLinkTargetsAlone) {
    const fs::path outside = dir.path() / "outside";
    // Large enough to show up in the answer: counting it through a link would turn 1.5 MB into at
    // least 10.5.
    sized_file(outside / "huge.bin", 9'000'000);
    sized_file(folder / "pipelines.bin", 1'000'000);
    sized_file(folder / "shaders" / "deep" / "a.bin", 400'000);
    sized_file(folder / "shaders" / "b.bin", 100'000);
    fs::create_symlink(outside / "huge.bin", folder / "file-link");
    fs::create_directory_symlink(outside, folder / "folder-link");

    // 1,000,000 and 400,000 and 100,000 bytes make 1.5 MB. The two links add nothing to the sum,
    // yet they are deleted like the other entries.
    EXPECT_EQ(clear(), cleared("1.5", folder));
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder itself stays";
    EXPECT_TRUE(kv_test::names_in(folder).empty());
    EXPECT_EQ(kv_test::names_in(outside), std::vector<std::string>{"huge.bin"});
    EXPECT_EQ(fs::file_size(outside / "huge.bin"), 9'000'000U);
}

TEST_F(ShaderCacheClearing, ReportsMegabytesWithOneDecimal) {
    struct Case {
        const char* name;
        std::optional<std::uintmax_t> bytes;  // none: no cache folder at all
        const char* megabytes;
    };
    // A megabyte is a million bytes here: 1,500,000 gives 1.5, where units of 1,048,576 would give
    // 1.4. Values are rounded and not cut, so 999,999 becomes 1.0 while 49,999 stays at 0.0.
    const Case cases[] = {
        {"under a twentieth", 49'999, "0.0"}, {"one and a half", 1'500'000, "1.5"},    {"rounds up", 999'999, "1.0"},
        {"empty folder", 0, "0.0"},           {"missing folder", std::nullopt, "0.0"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        if (c.bytes) sized_file(folder / "cache.bin", *c.bytes);
        EXPECT_EQ(clear(), cleared(c.megabytes, folder)) << c.name;
        // A missing folder is a success with 0.0 MB, and clearing must not create it. A folder
        // that was there stays.
        EXPECT_EQ(fs::exists(folder), c.bytes.has_value()) << c.name;
    }
}

TEST_F(ShaderCacheClearing, AFileThatCannotBeDeletedIsNamedAndASecondRunFinishes) {
    const fs::path held = folder / "held.bin";
    sized_file(held, 2'000'000);
    // Declared in the test body, so it is gone before the fixture's temporary folder is. The
    // folder could not be removed while the mark is set.
    ImmutableMark mark(held);
    if (!mark.is_set()) GTEST_SKIP() << "this file system or process cannot mark a file immutable";

    EXPECT_EQ(clear().error(), "Could not delete " + held.string() + ": Operation not permitted");
    EXPECT_TRUE(fs::exists(held));

    mark.clear();
    // The full 2.0 MB are counted now, because the failed run left the file in place.
    EXPECT_EQ(clear(), cleared("2.0", folder));
    EXPECT_TRUE(kv_test::names_in(folder).empty());
}

}  // namespace
}  // namespace kelvoranth::diagnose
