// Saved patch names and the pruning of a project's old patches in a shared
// folder where other projects' files and look-alikes lie too.
#include <gtest/gtest.h>

#include <set>

#include "install/saved_changes.h"
#include "launcher/workspace/slug.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using namespace std::chrono_literals;
using kv_test::write_text;

// Checks how a project's text becomes a patch file name and which files pruning then removes. A
// name is the project's stem, a hyphen and a time stamp of fixed width, so for one project the
// order of names is also the order of time. The pruning tests fill one folder and compare the full
// set of names before and after, which catches a file deleted by mistake as well as one left
// behind.
struct StemRow {
    std::string input;
    std::string stem;
};
class PatchNameStem : public ::testing::TestWithParam<StemRow> {};

// Counts characters, not bytes: a letter of two or three bytes gives one underscore, and so does a
// byte that is not valid UTF-8.
TEST_P(PatchNameStem, ReplacesEachOtherCharacterByOneUnderscore) {
    EXPECT_EQ(patch_name_stem(GetParam().input), GetParam().stem);
}

// Letters, digits, hyphen, underscore and dot stay as they are. The third input is written as two
// literals because the "a" after "\xad" is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Names, PatchNameStem,
                         ::testing::Values(StemRow{"owner/Game", "owner_Game"}, StemRow{"a-b_c.d09", "a-b_c.d09"},
                                           StemRow{"d\xc3\xad"
                                                   "a 1",
                                                   "d_a_1"},                           // two-byte letter
                                           StemRow{"\xe6\x97\xa5\xe6\x9c\xac", "__"},  // two CJK letters
                                           StemRow{"x\xffy", "x_y"},                   // not UTF-8
                                           StemRow{"git-0123abcd", "git-0123abcd"}),
                         kv_test::RowName{});

TEST(PatchStamp, IsUtcWithMillisecondsAndNeverBefore1970) {
    using std::chrono::sys_days;
    using std::chrono::year;
    // The milliseconds are padded to three digits: 23:59:58 and 7 ms end in "235958007".
    EXPECT_EQ(patch_stamp(sys_days{year{2024} / 12 / 31} + 23h + 59min + 58s + 7ms), "20241231-235958007");
    // A clock set before 1970 gives the stamp of the epoch itself, which keeps the fixed width.
    EXPECT_EQ(patch_stamp(sys_days{year{1969} / 6 / 1} + 5h), "19700101-000000000");
    EXPECT_EQ(patch_file_name("owner/Game", "20240101-000000000"), "owner_Game-20240101-000000000.patch");
}

// The patch folder is not created here, so a test can start without one.
class PrunePatches : public ::testing::Test {
protected:
    fs::path put(const std::string& name) {
        write_text(folder_ / name, name);
        return folder_ / name;
    }
    // Lists folders and links as well as files, and the set makes the comparison independent of
    // directory order.
    [[nodiscard]] std::set<std::string> names_left() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }

    testing::TempDir temp_;
    // Initialised from temp_, so it must stay declared after it.
    fs::path folder_ = temp_.path() / "patches";
};

TEST_F(PrunePatches, KeepsTheFiveNewestOfTheProjectAndTouchesNothingElse) {
    const std::string key = patch_key("owner/Game");
    // The file names below are built from this key, so a wrong key would make the rest of the test
    // meaningless.
    ASSERT_EQ(key, "owner_Game");
    // Seven of the project, written out of time order.
    for (const char* stamp : {"20240103-000000000", "20240107-000000000", "20240101-000000000", "20240105-000000000",
                              "20240102-000000000", "20240106-000000000", "20240104-000000000"})
        put(key + "-" + stamp + ".patch");
    // Other projects (one whose key merely starts with this one's), and
    // look-alikes that are never deleted however old they look.
    for (const std::string& name :
         {std::string("other_Game-20230101-000000000.patch"), std::string("owner_Game2-20230101-000000000.patch"),
          std::string("owner-20230101-000000000.patch"), key + "-20230101-00000000.patch",
          key + "-20230101-000000000.txt", key + "-2023o101-000000000.patch"})
        put(name);
    // The folder and the link below carry older stamps than the project's real patches, so pruning
    // by name alone would pick them first.
    fs::create_directories(folder_ / (key + "-20200101-000000000.patch"));
    // The target is one of the files to be pruned. The link is left dangling afterwards and must
    // still be listed.
    fs::create_symlink(folder_ / (key + "-20240101-000000000.patch"), folder_ / (key + "-20190101-000000000.patch"));

    const std::set<std::string> before = names_left();
    const auto pruned = prune_old_patches(folder_, "owner/Game");
    ASSERT_TRUE(pruned) << pruned.error();
    // Seven patches less the five kept makes two, the ones stamped 1 and 2 January.
    EXPECT_EQ(*pruned, 2u);
    std::set<std::string> expected = before;
    expected.erase(key + "-20240101-000000000.patch");
    expected.erase(key + "-20240102-000000000.patch");
    EXPECT_EQ(names_left(), expected);

    // A second run finds just the five kept patches and removes nothing.
    const auto again = prune_old_patches(folder_, "owner/Game");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, 0u);
}

// A project without saved patches is a normal case, so a missing folder is a success with a count
// of zero. A path that exists but cannot be listed is reported with its name and the system's
// reason.
TEST_F(PrunePatches, AMissingFolderPrunesNothingAndAFileInItsPlaceIsAnError) {
    const auto missing = prune_old_patches(folder_, "owner/Game");
    ASSERT_TRUE(missing) << missing.error();
    EXPECT_EQ(*missing, 0u);

    write_text(folder_, "not a folder");
    const auto blocked = prune_old_patches(folder_, "owner/Game");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), "could not read " + folder_.string() + ": Not a directory");
}

}  // namespace
}  // namespace kelvoranth::install
