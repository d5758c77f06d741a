// Named checkpoints and deleting a save: the name rules, what counts as a
// save folder, the move into "deleted-saves" (a rename, or across file
// systems a copy and a removal) and a redirected "deleted-saves".
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "save_fixtures.h"
#include "saves/save_entries_impl.h"
#include "saves/save_trees.h"
#include "shm_dir.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

using kv_test::read_text;
using kv_test::write_text;

// ---- create_checkpoint ----

struct NameRow {
    std::string name;
    // The name as the user would type it, before trimming.
    std::string typed;
    std::string folder;  // the checkpoint made; empty: refused with the name rule
};

class CheckpointName : public ::testing::TestWithParam<NameRow> {};

TEST_P(CheckpointName, TrimsAndKeepsToTheRule) {
    const NameRow& row = GetParam();
    testing::TempDir dir;
    // The source is valid in each row, so a refusal can come only from the typed name.
    write_text(dir.path() / "save" / "slot1", "one");
    const auto made = create_checkpoint(dir.path() / "checkpoints", row.typed, dir.path() / "save");
    if (row.folder.empty()) {
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().kind, SaveErrorKind::invalid_input);
        EXPECT_EQ(made.error().message, "Use 1\u201360 letters, numbers, spaces, hyphens or underscores.");
        // A refused name must leave nothing behind in the checkpoints folder, not even an empty
        // checkpoint.
        EXPECT_TRUE(kv_test::names_in(dir.path() / "checkpoints").empty());
        return;
    }
    ASSERT_TRUE(made) << made.error().message;
    // The returned path is the finished checkpoint folder, and the save's files lie directly in
    // it, with no extra "save" level.
    EXPECT_EQ(*made, dir.path() / "checkpoints" / row.folder);
    EXPECT_EQ(read_text(*made / "slot1"), "one");
}

// The limit of 60 applies to the typed name without the "Checkpoint - " prefix, so 60 letters pass
// and 61 fail. Unicode spaces such as U+3000 and U+00A0 are trimmed at the ends, yet a non-ASCII
// letter inside the name is refused. Three blanks trim to nothing and fail the lower bound of 1.
INSTANTIATE_TEST_SUITE_P(
    Names, CheckpointName,
    ::testing::Values(NameRow{"spaces_trimmed", "  Boss fight  ", "Checkpoint - Boss fight"},
                      NameRow{"unicode_space_trimmed", "\u3000Intro\u00a0", "Checkpoint - Intro"},
                      NameRow{"sixty_letters", std::string(60, 'a'), "Checkpoint - " + std::string(60, 'a')},
                      NameRow{"hyphen_and_low_line", "a-b_c 1", "Checkpoint - a-b_c 1"},
                      NameRow{"sixty_one_letters", std::string(61, 'a'), ""}, NameRow{"blank", "   ", ""},
                      NameRow{"not_ascii", "Caf\u00e9", ""}, NameRow{"slash", "a/b", ""}, NameRow{"dot", "a.b", ""}),
    kv_test::row_name_by(&NameRow::name));

TEST(Checkpoint, SameNameTwiceFailsAndKeepsTheFirst) {
    testing::TempDir dir;
    write_text(dir.path() / "save" / "slot1", "one");
    ASSERT_TRUE(create_checkpoint(dir.path() / "checkpoints", "Boss", dir.path() / "save"));
    // The source changes between the two calls, so an overwrite or a merge into the first
    // checkpoint would show as "two" below.
    write_text(dir.path() / "save" / "slot1", "two");
    const auto again = create_checkpoint(dir.path() / "checkpoints", "Boss", dir.path() / "save");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind, SaveErrorKind::already_exists);
    // This is the system's text for EEXIST: the clash is reported as the file system's own error,
    // unlike the fixed sentence for a bad name.
    EXPECT_EQ(again.error().message, "File exists");
    EXPECT_EQ(read_text(dir.path() / "checkpoints" / "Checkpoint - Boss" / "slot1"), "one");
}

TEST(Checkpoint, EmptyOrUncopyableSourceLeavesNoCheckpoint) {
    testing::TempDir dir;
    // A folder that holds only folders counts as empty, so the subfolder here must not turn the
    // source into a valid save.
    fs::create_directories(dir.path() / "empty" / "sub");
    const auto empty = create_checkpoint(dir.path() / "checkpoints", "E", dir.path() / "empty");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, SaveErrorKind::not_found);
    EXPECT_EQ(empty.error().message, "The selected save is empty or missing");

    write_text(dir.path() / "linked" / "slot", "x");
    // A regular file sits beside the link, so the copy may already have begun when the link is
    // met; the final check in this test proves that nothing of it remains.
    fs::create_symlink("/etc/hostname", dir.path() / "linked" / "host");
    const auto linked = create_checkpoint(dir.path() / "checkpoints", "L", dir.path() / "linked");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().message, "Unsupported entry in save folder");

    // The FIFO has to be recognised by its type. Opening it to read would block, since no writer
    // exists, and the test would hang instead of failing.
    kv_test::make_fifo(dir.path() / "piped" / "fifo");
    const auto piped = create_checkpoint(dir.path() / "checkpoints", "P", dir.path() / "piped");
    ASSERT_FALSE(piped);
    EXPECT_EQ(piped.error().message, "Unsupported entry in save folder");

    // The checkpoints folder as the source would copy the new checkpoint into itself.
    write_text(dir.path() / "checkpoints" / "stray", "x");
    const auto itself = create_checkpoint(dir.path() / "checkpoints", "Self", dir.path() / "checkpoints");
    ASSERT_FALSE(itself);
    EXPECT_EQ(itself.error().message, "Unsupported entry in save folder");

    // One check for the four attempts above: names E, L, P and Self must leave neither a
    // checkpoint nor a partial folder, and the stray file that was there before must survive.
    EXPECT_EQ(kv_test::names_in(dir.path() / "checkpoints"), std::vector<std::string>{"stray"});
}

// ---- delete_save ----

struct DeleteRow {
    std::string name;
    std::string target;  // relative to the data folder
    std::string error;   // empty: moved
};

class DeleteFromDataFolder : public ::testing::TestWithParam<DeleteRow> {};

// Each row builds a real folder with one file at the target, so a refusal is due to where the
// folder lies and what it is called, not to a missing folder. The same file then shows whether the
// content stayed or moved.
TEST_P(DeleteFromDataFolder, MovesOnlySaveFoldersKeepingTheirName) {
    const DeleteRow& row = GetParam();
    testing::TempDir dir;
    const fs::path data = dir.path() / "data-dir";
    write_text(data / row.target / "slot", "kept");
    const fs::path target = data / row.target;

    // With no shared folder given, the data folder is the one root a target may belong to.
    const auto moved = delete_save(data, std::nullopt, target);
    if (!row.error.empty()) {
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().kind, SaveErrorKind::invalid_input);
        EXPECT_EQ(moved.error().message, row.error);
        EXPECT_EQ(read_text(target / "slot"), "kept");
        // The checks on the target come before any folder for the deleted save is made, so a
        // refusal leaves no empty entry.
        EXPECT_TRUE(kv_test::names_in(data / "deleted-saves").empty());
        return;
    }
    ASSERT_TRUE(moved) << moved.error().message;
    // The returned path is built on the resolved data folder, so the expected path must be
    // resolved as well; otherwise a temporary folder reached through a link would make equal
    // places compare unequal.
    const fs::path real_data = fs::canonical(data);
    const auto unique = kv_test::names_in(real_data / "deleted-saves");
    ASSERT_EQ(unique.size(), 1U);
    // Each delete gets its own folder, named with the process id, a hyphen and a further part.
    // Only the start can be predicted, so the rest is read from disk.
    EXPECT_TRUE(unique[0].starts_with(std::to_string(::getpid()) + "-")) << unique[0];
    // The whole relative path is kept below the unique folder: "data/o_n/7952987A/saves" ends up
    // as "deleted-saves/<unique>/data/o_n/7952987A/saves", which still tells where the save came
    // from.
    EXPECT_EQ(*moved, real_data / "deleted-saves" / unique[0] / row.target);
    EXPECT_EQ(read_text(*moved / "slot"), "kept");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_directory(target.parent_path())) << "only the save folder moves";
}

// A checkpoint needs the full prefix "Checkpoint - " with its last space, so "Checkpoint -x" is
// refused. The folder name 7952987A is compared with case, and "saves" must lie below "data". The
// last row climbs out with "..", so it gets the message about the workspace instead of the one
// about the folder kind.
INSTANTIATE_TEST_SUITE_P(
    Targets, DeleteFromDataFolder,
    ::testing::Values(
        DeleteRow{"profile_save", "data/o_n/profiles/17/7952987A/saves", ""},
        DeleteRow{"base_save", "data/o_n/7952987A/saves", ""},
        DeleteRow{"checkpoint", "checkpoints/Checkpoint - Before update", ""},
        DeleteRow{"checkpoint_without_space", "checkpoints/Checkpoint -x", "This is not a Kelvoranth save folder."},
        DeleteRow{"other_checkpoint_folder", "checkpoints/Backup", "This is not a Kelvoranth save folder."},
        DeleteRow{"case_differs", "data/o_n/7952987a/saves", "This is not a Kelvoranth save folder."},
        DeleteRow{"profile_folder", "data/o_n/profiles/17", "This is not a Kelvoranth save folder."},
        DeleteRow{"not_under_data", "repos/o_n/7952987A/saves", "This is not a Kelvoranth save folder."},
        DeleteRow{"outside", "../outside/7952987A/saves", "The save is outside Kelvoranth\u2019s workspace."}),
    kv_test::row_name_by(&DeleteRow::name));

TEST(DeleteSave, MissingTargetOrFileIsRefusedWithoutADeletedFolder) {
    testing::TempDir dir;
    // The path has the right shape but nothing exists there, which gives not_found rather than
    // invalid_input.
    const auto missing = delete_save(dir.path(), std::nullopt, dir.path() / "data/o_n/7952987A/saves");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SaveErrorKind::not_found);

    // The same path now holds a regular file, so a well-formed path alone does not make a save
    // folder.
    write_text(dir.path() / "data/o_n/7952987A/saves", "a file");
    const auto file = delete_save(dir.path(), std::nullopt, dir.path() / "data/o_n/7952987A/saves");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message, "This is not a Kelvoranth save folder.");
    // Neither refusal may create "deleted-saves", so it is checked once after both.
    EXPECT_FALSE(fs::exists(dir.path() / "deleted-saves"));
}

TEST(DeleteSave, RedirectedDeletedSavesFolderStopsEveryDelete) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "data-dir";
    write_text(data / "data/o_n/7952987A/saves/slot", "kept");
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directories(data);
    // The link leads to a real, writable folder, so a move through it would succeed. The delete
    // has to notice the link itself and stop before the save is touched.
    fs::create_directory_symlink(dir.path() / "elsewhere", data / "deleted-saves");
    const auto moved = delete_save(data, std::nullopt, data / "data/o_n/7952987A/saves");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().kind, SaveErrorKind::invalid_input);
    EXPECT_EQ(moved.error().message, "The deleted saves folder is redirected.");
    EXPECT_EQ(read_text(data / "data/o_n/7952987A/saves/slot"), "kept");
    // The save still being in place is not enough: nothing, not even an empty unique folder, may
    // have been made on the far side of the link.
    EXPECT_TRUE(kv_test::names_in(dir.path() / "elsewhere").empty());
}

TEST(DeleteSave, SharedSaveOnAnotherFileSystemIsCopiedThenRemoved) {
    testing::TempDir dir;
    kv_test::ShmDir shared;
    // Without the second file system a rename would do and the copy path would go untested, so the
    // test fails here rather than passing for the wrong reason.
    ASSERT_FALSE(shared.path().empty());
    const fs::path save = shared.path() / "profiles" / "9" / "7952987A" / "saves";
    kv_test::write_sample_save(save);
    // The digest is taken first because the source is gone after the delete. The assertion that it
    // has a value matters too: without it, two failed digests might compare equal.
    const auto before = hash_save_tree(save);
    ASSERT_TRUE(before);

    const auto moved = delete_save(dir.path(), shared.path(), save);
    ASSERT_TRUE(moved) << moved.error().message;
    const auto unique = kv_test::names_in(dir.path() / "deleted-saves");
    ASSERT_EQ(unique.size(), 1U);
    // A save from the shared folder goes below an extra "shared-saves" level, followed by its path
    // relative to the shared folder, which keeps it apart from saves that came from the data
    // folder.
    EXPECT_EQ(*moved, fs::canonical(dir.path()) / "deleted-saves" / unique[0] / "shared-saves" / "profiles" / "9" /
                          "7952987A" / "saves");
    EXPECT_EQ(hash_save_tree(*moved), before);
    EXPECT_FALSE(fs::exists(save));
    EXPECT_TRUE(fs::is_directory(save.parent_path()));
}

TEST(DeleteSave, SharedFolderFoldersOtherThanSavesAreRefused) {
    testing::TempDir dir;
    kv_test::ShmDir shared;
    ASSERT_FALSE(shared.path().empty());
    write_text(shared.path() / "profiles" / "9" / "slot", "x");
    // In the shared folder a path that does not end as a save folder is reported as outside the
    // workspace, whereas the data folder answers that it is not a save folder.
    const auto moved = delete_save(dir.path(), shared.path(), shared.path() / "profiles" / "9");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().message, "The save is outside Kelvoranth\u2019s workspace.");
}

TEST(DeleteSave, CopyKeptWhenTheSourceCannotBeRemoved) {
    testing::TempDir dir;
    kv_test::ShmDir shared;
    ASSERT_FALSE(shared.path().empty());
    const fs::path save = shared.path() / "7952987A" / "saves";
    kv_test::write_sample_save(save);
    const auto before = hash_save_tree(save);
    ASSERT_TRUE(before);
    // Half removed, then stuck: what a busy file or a lost permission does.
    const detail::RemoveTree stuck = [](const fs::path& folder) {
        // Removing one file first leaves the source incomplete, so a clean-up that threw away the
        // copy after the error would lose data for good.
        fs::remove(folder / "slot1.sav");
        return std::make_error_code(std::errc::device_or_resource_busy);
    };
    // This entry point takes the removal step as an argument, so the failure can be forced without
    // real permissions or busy files; the copy before it runs as usual.
    const auto moved = detail::delete_save_with(dir.path(), shared.path(), save, stuck);
    ASSERT_FALSE(moved);
    // The caller still gets the removal error, although a complete copy now exists in
    // "deleted-saves".
    EXPECT_EQ(moved.error().message, "Device or resource busy");
    const auto unique = kv_test::names_in(dir.path() / "deleted-saves");
    ASSERT_EQ(unique.size(), 1U);
    const fs::path kept = dir.path() / "deleted-saves" / unique[0] / "shared-saves" / "7952987A" / "saves";
    EXPECT_EQ(hash_save_tree(kept), before) << "the one complete copy stays";
}

TEST(DeleteSave, FailedCopyLeavesTheSourceAndNoDeletedFolder) {
    testing::TempDir dir;
    kv_test::ShmDir shared;
    ASSERT_FALSE(shared.path().empty());
    const fs::path save = shared.path() / "7952987A" / "saves";
    write_text(save / "slot", "kept");
    // The link makes the copy fail as an unsupported entry. Removal must follow only a complete
    // copy, so the source has to be intact afterwards and the unfinished copy gone.
    fs::create_symlink("/etc/hostname", save / "link");
    const auto moved = delete_save(dir.path(), shared.path(), save);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().message, "Unsupported entry in save folder");
    EXPECT_EQ(read_text(save / "slot"), "kept");
    EXPECT_TRUE(kv_test::names_in(dir.path() / "deleted-saves").empty());
}

}  // namespace
}  // namespace kelvoranth::saves
