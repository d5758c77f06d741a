/*
 * Checks how the active save profile is found, how a save tree is copied and hashed, and how a
 * verified copy becomes a checkpoint, all on real folders in a temp directory. Calls return either
 * a value or an error with a message and a kind, and tests look at the error only after asserting
 * that there is one. The digest map is the common measure: a copy is right when its map equals the
 * source's, and a folder is untouched when its map is the same before and after. For checkpoints
 * the save is hashed first, and that map is passed in as the state the copy has to match.
 */
#include "saves/save_trees.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "saves/save_fixtures.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

// Writes two lower-case digits per byte, high half first: 0xba gives digits[11], 'b', and then
// digits[10], 'a'. The byte is unsigned, because a negative value from a signed char would shift
// to a negative index.
std::string hex(const Sha256& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// ---- the active profile ----

struct ProfileCase {
    std::string name;
    std::optional<std::string> marker;  // content of "active-save"; none: no file
    bool make_profile_folder = false;   // profiles/123 exists
    std::string expected_error;         // empty: profiles/123 (or the workspace without a marker)
};

class ActiveProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ActiveProfile, ReadsTheMarkerExactly) {
    const ProfileCase& row = GetParam();
    testing::TempDir dir;
    if (row.marker) write_text(dir.path() / "active-save", *row.marker);
    if (row.make_profile_folder) fs::create_directories(dir.path() / "profiles" / "123");
    const auto profile = read_active_profile(dir.path());
    // Error rows end here, because the value may be read only on success.
    if (!row.expected_error.empty()) {
        ASSERT_FALSE(profile);
        EXPECT_EQ(profile.error().message, row.expected_error);
        return;
    }
    ASSERT_TRUE(profile) << profile.error().message;
    // The rows that succeed with a marker all use "123", so one fixed path is enough. Without a
    // marker the given folder is itself the profile.
    EXPECT_EQ(*profile, row.marker ? dir.path() / "profiles" / "123" : dir.path());
}

// The bad markers still come with an existing profiles/123, so the refusal must come from the text
// and not from a missing folder. A lenient number parser would read "+123" as 123, and trimming
// would turn "123\n" into a valid marker. removed_profile is the reverse: a good marker without
// its folder.
INSTANTIATE_TEST_SUITE_P(
    Markers, ActiveProfile,
    ::testing::Values(ProfileCase{"no_marker_is_the_workspace", std::nullopt, false, ""},
                      ProfileCase{"digits_name_the_profile", "123", true, ""},
                      ProfileCase{"line_end_is_not_trimmed", "123\n", true, "Invalid active save profile"},
                      ProfileCase{"empty_marker", "", true, "Invalid active save profile"},
                      ProfileCase{"letters", "12a", true, "Invalid active save profile"},
                      ProfileCase{"sign", "+123", true, "Invalid active save profile"},
                      ProfileCase{"removed_profile", "123", false, "The active save profile is missing"},
                      ProfileCase{"not_utf8", "\xff\xfe", true, "stream did not contain valid UTF-8"}),
    kv_test::row_name_by(&ProfileCase::name));

TEST(ActiveProfileFile, MissingKindAndFolderLinkCount) {
    testing::TempDir dir;
    write_text(dir.path() / "active-save", "77");
    const auto missing = read_active_profile(dir.path());
    ASSERT_FALSE(missing);
    // The table above compares messages only, so the kind of a missing profile is checked here.
    EXPECT_EQ(missing.error().kind, SaveErrorKind::not_found);

    // A link to a folder counts as the profile folder.
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directories(dir.path() / "profiles");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "profiles" / "77");
    const auto linked = read_active_profile(dir.path());
    ASSERT_TRUE(linked) << linked.error().message;
    // The result is the path of the link itself, not the folder it points to.
    EXPECT_EQ(*linked, dir.path() / "profiles" / "77");
}

TEST(ActiveProfileFile, FifoInPlaceOfTheMarkerIsRefusedWithoutWaiting) {
    testing::TempDir dir;
    // A blocking open of a FIFO for reading waits until a writer appears, and there is none here.
    // A reader that opened the marker that way would hang the test instead of failing it.
    kv_test::make_fifo(dir.path() / "active-save");
    const auto profile = read_active_profile(dir.path());
    ASSERT_FALSE(profile);
    EXPECT_EQ(profile.error().message, "Unsupported entry in save folder");
}

// ---- copying and hashing ----

TEST(SaveTreeCopy, CopyHashesEqualToTheSourceAndKeepsEmptyFolders) {
    testing::TempDir dir;
    const fs::path source = dir.path() / "source";
    kv_test::write_sample_save(source);
    // Sets the mode to 0700, which a newly created file would not normally get, so equal
    // permissions further down show that the mode was copied.
    fs::permissions(source / "slot1.sav", fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);

    // Neither "deep" nor "copy" exists yet, so the copy has to create the parent folder as well.
    const fs::path copy = dir.path() / "deep" / "copy";
    ASSERT_TRUE(copy_save_tree(source, copy));
    EXPECT_EQ(read_text(copy / "world.bin"), read_text(source / "world.bin"));
    EXPECT_EQ(fs::status(copy / "slot1.sav").permissions(), fs::status(source / "slot1.sav").permissions());

    const auto source_digests = hash_save_tree(source);
    const auto copy_digests = hash_save_tree(copy);
    ASSERT_TRUE(source_digests) << source_digests.error().message;
    ASSERT_TRUE(copy_digests) << copy_digests.error().message;
    EXPECT_EQ(*source_digests, *copy_digests);

    const SaveDigests& map = *source_digests;
    // Keys are paths relative to the hashed folder, and folders count too: world.bin, slot1.sav,
    // empty, profiles and profiles/player.cfg make five. The root has no entry of its own.
    EXPECT_EQ(map.size(), 5U);
    ASSERT_TRUE(map.contains("empty"));
    // A folder has a key but no digest, which is how an empty folder can be noticed at all. The
    // key is asserted first because at() throws when it is missing.
    EXPECT_EQ(map.at("empty"), std::nullopt);
    EXPECT_EQ(map.at("profiles"), std::nullopt);
    ASSERT_TRUE(map.contains(fs::path("profiles") / "player.cfg"));
    EXPECT_TRUE(map.at(fs::path("profiles") / "player.cfg").has_value());
}

TEST(SaveTreeCopy, ReplacesAFileOfTheSameName) {
    testing::TempDir dir;
    write_text(dir.path() / "source" / "slot.sav", "new");
    // The old text has 16 characters and the new one 3, so a copy that overwrote the file without
    // shortening it would leave a tail of the old content.
    write_text(dir.path() / "copy" / "slot.sav", "older and longer");
    ASSERT_TRUE(copy_save_tree(dir.path() / "source", dir.path() / "copy"));
    EXPECT_EQ(read_text(dir.path() / "copy" / "slot.sav"), "new");
}

TEST(SaveTreeHash, DigestIsTheSha256OfTheContent) {
    testing::TempDir dir;
    write_text(dir.path() / "abc.sav", "abc");
    write_text(dir.path() / "empty.sav", "");
    const auto digests = hash_save_tree(dir.path());
    ASSERT_TRUE(digests) << digests.error().message;
    // Comparing two trees with each other would pass with any hash function; fixed digests tie the
    // map to SHA-256 itself. A file without content still has a digest, unlike a folder, and so
    // can be dereferenced here.
    EXPECT_EQ(hex(*digests->at("abc.sav")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(*digests->at("empty.sav")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(SaveTreeHash, AContentChangeChangesTheMap) {
    testing::TempDir dir;
    kv_test::write_sample_save(dir.path());
    const auto before = hash_save_tree(dir.path());
    // One byte at the very end changes and the length stays the same. A hash that stopped early,
    // or a comparison of sizes, would not see it.
    std::string big = read_text(dir.path() / "world.bin");
    big.back() = 'z';  // past the second 64 KiB read
    write_text(dir.path() / "world.bin", big);
    const auto after = hash_save_tree(dir.path());
    ASSERT_TRUE(before && after);
    EXPECT_NE(*before, *after);
}

// One odd entry inside a save, its link target outside the save.
struct OddEntryCase {
    std::string name;
    // Gets the outside folder as well, because the link rows need a target there; the FIFO and
    // socket rows ignore it.
    std::function<void(const fs::path& save, const fs::path& outside)> plant;
    // Two texts are needed because a link is worded differently by the two calls: copying says
    // "Unsupported entry in save folder", hashing says "Redirected save entry".
    std::string copy_error;
    std::string hash_error;
};

// Binding a Unix socket to a path creates an entry in the folder, and that entry stays after the
// descriptor is closed. A failed ASSERT returns from this helper only, and it is also why the
// helper has to return void.
void make_socket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that one byte is left for the terminating zero, which the zero-initialised
    // address already holds. With 108 bytes in sun_path, as on Linux, the longest path that fits
    // has 107.
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    std::copy(path.native().begin(), path.native().end(), address.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class OddEntry : public ::testing::TestWithParam<OddEntryCase> {};

TEST_P(OddEntry, IsRefusedAndTheOutsideIsUntouched) {
    const OddEntryCase& row = GetParam();
    testing::TempDir dir;
    const fs::path save = dir.path() / "save";
    const fs::path outside = dir.path() / "outside";
    write_text(save / "slot.sav", "slot");
    write_text(outside / "secret.txt", "outside");
    row.plant(save, outside);
    // Taken before the copy and the hash, so that the comparison at the end covers both.
    const auto outside_before = hash_save_tree(outside);

    const auto copied = copy_save_tree(save, dir.path() / "copy");
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error().message, row.copy_error);
    // The message differs between copying and hashing, but the kind is the same for each odd
    // entry.
    EXPECT_EQ(copied.error().kind, SaveErrorKind::invalid_data);

    const auto hashed = hash_save_tree(save);
    ASSERT_FALSE(hashed);
    EXPECT_EQ(hashed.error().message, row.hash_error);

    EXPECT_EQ(hash_save_tree(outside), outside_before);
    EXPECT_FALSE(fs::exists(dir.path() / "copy" / "linked"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, OddEntry,
    ::testing::Values(OddEntryCase{"link_to_file",
                                   [](const fs::path& save, const fs::path& outside) {
                                       fs::create_symlink(outside / "secret.txt", save / "linked");
                                   },
                                   "Unsupported entry in save folder", "Redirected save entry"},
                      OddEntryCase{"link_to_folder_deep_inside",
                                   [](const fs::path& save, const fs::path& outside) {
                                       // The link lies one level down, so entries of subfolders
                                       // have to be examined too, not just the direct children of
                                       // the save.
                                       fs::create_directories(save / "sub");
                                       fs::create_directory_symlink(outside, save / "sub" / "linked");
                                   },
                                   "Unsupported entry in save folder", "Redirected save entry"},
                      OddEntryCase{"dangling_link",
                                   [](const fs::path& save, const fs::path& outside) {
                                       // The target does not exist, so a check that follows links
                                       // would report a missing file. Only looking at the link
                                       // itself can tell what the entry is.
                                       fs::create_symlink(outside / "gone", save / "linked");
                                   },
                                   "Unsupported entry in save folder", "Redirected save entry"},
                      OddEntryCase{"fifo",
                                   [](const fs::path& save, const fs::path&) { kv_test::make_fifo(save / "pipe"); },
                                   "Unsupported entry in save folder", "Unsupported entry in save folder"},
                      OddEntryCase{"socket", [](const fs::path& save, const fs::path&) { make_socket(save / "sock"); },
                                   "Unsupported entry in save folder", "Unsupported entry in save folder"}),
    kv_test::row_name_by(&OddEntryCase::name));

TEST(SaveTreeCopy, ALinkPlantedAtTheDestinationIsNotWrittenThrough) {
    testing::TempDir dir;
    write_text(dir.path() / "source" / "slot.sav", "from the save");
    write_text(dir.path() / "outside.txt", "outside");
    fs::create_directories(dir.path() / "copy");
    // The name is already taken by a link, and an ordinary open for writing would follow it and
    // overwrite outside.txt. A regular file of the same name is replaced, as tested above; a link
    // makes the copy fail.
    fs::create_symlink(dir.path() / "outside.txt", dir.path() / "copy" / "slot.sav");
    EXPECT_FALSE(copy_save_tree(dir.path() / "source", dir.path() / "copy"));
    EXPECT_EQ(read_text(dir.path() / "outside.txt"), "outside");
}

TEST(SaveTreeHash, TheFolderItselfMustBeARealFolder) {
    testing::TempDir dir;
    write_text(dir.path() / "save" / "slot.sav", "slot");
    write_text(dir.path() / "file.sav", "slot");
    // The target is a perfectly good save folder, so the refusal is about the link at the root and
    // not about what lies behind it.
    fs::create_directory_symlink(dir.path() / "save", dir.path() / "linked");

    const auto linked = hash_save_tree(dir.path() / "linked");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().message, "Redirected save entry");
    const auto file = hash_save_tree(dir.path() / "file.sav");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message, "Expected save directory");
    const auto missing = hash_save_tree(dir.path() / "missing");
    ASSERT_FALSE(missing);
    // A missing folder has its own kind, which keeps it apart from a path that exists but is not a
    // folder.
    EXPECT_EQ(missing.error().kind, SaveErrorKind::not_found);
}

// ---- the verified checkpoint copy ----

class CheckpointCopy : public ::testing::Test {
protected:
    // Takes the first hash before the test body alters anything, so expected describes the sample
    // save as written. If an assertion fails here, the test body is not run.
    void SetUp() override {
        kv_test::write_sample_save(source);
        fs::create_directories(pending);
        auto digests = hash_save_tree(source);
        ASSERT_TRUE(digests);
        expected = *digests;
    }
    testing::TempDir dir;
    fs::path source = dir.path() / "save";
    // Pending and final folder share one parent, so the final name can be taken by a rename within
    // a single file system. The names are fixed text, because the function under test is given
    // both paths and does not build them.
    fs::path pending = dir.path() / "checkpoints" / ".pending-1-2";
    fs::path final_folder = dir.path() / "checkpoints" / "Checkpoint - Before update 1-2";
    SaveDigests expected;
};

TEST_F(CheckpointCopy, VerifiedCopyTakesTheFinalName) {
    const auto made = backup_save_checkpoint(final_folder, source, pending, expected);
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, final_folder);
    // The checkpoint exists under one name only: the pending folder is gone, and the final one
    // holds the whole tree.
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_EQ(hash_save_tree(final_folder), expected);
}

TEST_F(CheckpointCopy, ASaveChangedSinceTheFirstHashIsRefused) {
    // SetUp has already hashed the old slot1.sav, so expected no longer matches what is on disk.
    write_text(source / "slot1.sav", "rewritten by the game");
    const auto made = backup_save_checkpoint(final_folder, source, pending, expected);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().message, "Save changed during backup");
    EXPECT_EQ(made.error().kind, SaveErrorKind::invalid_data);
    EXPECT_FALSE(fs::exists(final_folder));
    EXPECT_TRUE(fs::exists(pending));  // the caller removes it
}

TEST_F(CheckpointCopy, AnAddedFileCountsAsAChange) {
    // Each entry in expected is still right; only the extra key makes the maps differ. Checking
    // just the expected entries would therefore miss this change.
    write_text(source / "new.sav", "x");
    const auto made = backup_save_checkpoint(final_folder, source, pending, expected);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().message, "Save changed during backup");
}

TEST_F(CheckpointCopy, AnExistingFinalFolderIsNeverReplaced) {
    // The empty folder is the harder case: POSIX rename() silently replaces an empty folder but
    // fails on one that holds files. Both must be refused alike.
    for (bool holds_a_file : {false, true}) {
        SCOPED_TRACE(holds_a_file);
        fs::remove_all(final_folder);
        // The first pass leaves a filled pending folder, so both folders are reset to give each
        // pass the same start.
        fs::remove_all(pending);
        fs::create_directories(final_folder);
        fs::create_directories(pending);
        if (holds_a_file) write_text(final_folder / "old.sav", "old");
        const auto made = backup_save_checkpoint(final_folder, source, pending, expected);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().message, "Checkpoint already exists");
        EXPECT_EQ(made.error().kind, SaveErrorKind::already_exists);
        EXPECT_EQ(hash_save_tree(pending), expected);  // verified, left for the caller
        EXPECT_EQ(fs::exists(final_folder / "old.sav"), holds_a_file);
        // A sample file in here would mean that the copy had been merged into the existing folder.
        EXPECT_FALSE(fs::exists(final_folder / "slot1.sav"));
    }
}

}  // namespace
}  // namespace kelvoranth::saves
