// The save profile a game start uses: keep going, a fresh profile, a copy of
// another save, and the clean-up when a start fails; whether a folder holds
// any file.
#include "saves/save_profile.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "save_fixtures.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

using namespace std::chrono_literals;
using Kind = jobs::SaveChoice::Kind;

// Wall time that moves by one microsecond at each reading, so two starts in
// a row get two profile ids.
class SteppingWallClock final : public platform::Clock {
public:
    // The step is taken before the value is returned, so the first reading is already one
    // microsecond past the start value and no two readings are equal.
    std::chrono::system_clock::time_point system_now() const override { return now += 1us; }
    std::chrono::steady_clock::time_point steady_now() const override { return {}; }
    // Returns at once, so code that waits on this clock costs the tests no time.
    void sleep_for(std::chrono::nanoseconds) const override {}
    // Mutable because the readings are const in the interface but still have to move the time on.
    mutable std::chrono::system_clock::time_point now{std::chrono::seconds(1'700'000'000)};
};

struct HasFilesRow {
    std::string name;
    // Builds the state to be examined. A plain function pointer is enough, as the lambdas in the
    // table capture nothing.
    void (*make)(const fs::path& folder);
    bool has_files;
};

class FolderHasFiles : public ::testing::TestWithParam<HasFilesRow> {};

TEST_P(FolderHasFiles, SearchesSubfoldersButNeverThroughLinks) {
    const testing::TempDir temp;
    const fs::path folder = temp.path() / "save";
    // The folder is not created beforehand, so the "missing" row really has none and the last row
    // can put a file in its place.
    GetParam().make(folder);
    EXPECT_EQ(folder_has_files(folder), GetParam().has_files);
}

// In both link rows the target lies beside the folder, not inside it, so its file can be reached
// only through the link; an answer of true would mean the link was followed or counted as a file.
// A path that is itself a file holds no files and gives false.
INSTANTIATE_TEST_SUITE_P(
    Rows, FolderHasFiles,
    ::testing::Values(
        HasFilesRow{"missing", [](const fs::path&) {}, false},
        HasFilesRow{"empty", [](const fs::path& f) { fs::create_directories(f); }, false},
        HasFilesRow{"only_empty_folders", [](const fs::path& f) { fs::create_directories(f / "a" / "b"); }, false},
        HasFilesRow{"deep_file", [](const fs::path& f) { kv_test::write_text(f / "a" / "b" / "slot.sav", "x"); }, true},
        HasFilesRow{"link_to_a_file_only",
                    [](const fs::path& f) {
                        kv_test::write_text(f.parent_path() / "outside.sav", "x");
                        fs::create_directories(f);
                        fs::create_symlink(f.parent_path() / "outside.sav", f / "linked.sav");
                    },
                    false},
        HasFilesRow{"link_to_a_full_folder",
                    [](const fs::path& f) {
                        kv_test::write_text(f.parent_path() / "elsewhere" / "slot.sav", "x");
                        fs::create_directories(f);
                        fs::create_directory_symlink(f.parent_path() / "elsewhere", f / "linked");
                    },
                    false},
        HasFilesRow{"a_file_given_as_the_folder", [](const fs::path& f) { kv_test::write_text(f, "x"); }, false}),
    kv_test::RowName{});

class BeginSaveProfile : public ::testing::Test {
protected:
    // Declaration order matters: the override refers to this clock, so the clock must be built
    // before it and destroyed after it.
    SteppingWallClock clock;
    platform::ClockOverride use{clock};
    testing::TempDir temp;
    // Uses temp, so it has to stay declared below it. Being a subfolder leaves room beside it for
    // source saves that are not part of the workspace.
    fs::path workspace = temp.path() / "workspace";
    void SetUp() override { fs::create_directories(workspace); }

    [[nodiscard]] std::string active() const { return kv_test::read_text(workspace / "active-save"); }
    [[nodiscard]] std::size_t profile_count() const {
        std::error_code ec;
        std::size_t count = 0;
        // With the error code, a missing "profiles" folder ends the loop at once and counts as 0
        // instead of throwing.
        for (fs::directory_iterator it(workspace / "profiles", ec), end; !ec && it != end; it.increment(ec)) ++count;
        return count;
    }
    [[nodiscard]] bool has_temporary_file() const {
        for (const auto& entry : fs::directory_iterator(workspace))
            if (entry.path().filename().string().starts_with("active-save-")) return true;
        return false;
    }
};

TEST_F(BeginSaveProfile, KeepGoingUsesTheActiveProfileAndMakesNothing) {
    // No "active-save" exists yet, and in that state the workspace itself is the profile.
    const auto profile = begin_save_profile(workspace, {Kind::keep_going, {}});
    ASSERT_TRUE(profile) << profile.error().message;
    EXPECT_EQ(*profile, workspace);
    EXPECT_FALSE(fs::exists(workspace / "profiles"));
}

TEST_F(BeginSaveProfile, EachFreshStartMakesANewEmptyProfileAndActivatesIt) {
    const auto first = begin_save_profile(workspace, {Kind::fresh, {}});
    const auto second = begin_save_profile(workspace, {Kind::fresh, {}});
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // Ids come from the clock, so a later start has the larger one. They are compared as numbers,
    // since text order would go wrong if the digit counts differed.
    EXPECT_LT(std::stoull(first->filename().string()), std::stoull(second->filename().string()));
    EXPECT_TRUE(fs::is_empty(*second));
    EXPECT_EQ(active(), second->filename().string());  // digits only, no line end
    EXPECT_FALSE(has_temporary_file());

    // Reads the choice back through the public call: the second fresh start stays active, which
    // shows that the file just checked is what keep_going follows.
    const auto kept = begin_save_profile(workspace, {Kind::keep_going, {}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, *second);
}

TEST_F(BeginSaveProfile, ACopyStartHoldsTheChosenSave) {
    const fs::path chosen = temp.path() / "other-build" / "7952987A" / "saves";
    kv_test::write_sample_save(chosen);
    // The chosen save may lie outside the workspace. Its content goes into the game's saves
    // subfolder of the new profile, not into the profile's root.
    const auto profile = begin_save_profile(workspace, {Kind::copy, chosen.string()});
    ASSERT_TRUE(profile) << profile.error().message;
    EXPECT_EQ(kv_test::read_text(*profile / game_saves_subfolder / "slot1.sav"), "first slot");
    EXPECT_EQ(kv_test::read_text(*profile / game_saves_subfolder / "profiles" / "player.cfg"), "name=player");
    EXPECT_EQ(active(), profile->filename().string());
}

// A failed start leaves no new profile, no temporary file, and the old choice.
TEST_F(BeginSaveProfile, AFailedCopyLeavesTheWorkspaceAsItWas) {
    // Gives the workspace one profile and an active choice, so the checks at the end can tell
    // "unchanged" from "never set".
    const auto before = begin_save_profile(workspace, {Kind::fresh, {}});
    ASSERT_TRUE(before);

    const fs::path empty_save = temp.path() / "empty";
    fs::create_directories(empty_save / "nested");
    const auto empty = begin_save_profile(workspace, {Kind::copy, empty_save.string()});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, SaveErrorKind::not_found);
    EXPECT_EQ(empty.error().message, "The selected save is empty or missing");

    const fs::path linked_save = temp.path() / "linked";
    kv_test::write_text(linked_save / "slot.sav", "x");
    // The link points to a file within the same save, and is refused all the same: the rule is
    // about the kind of entry, not where it leads.
    fs::create_symlink(linked_save / "slot.sav", linked_save / "alias.sav");
    const auto linked = begin_save_profile(workspace, {Kind::copy, linked_save.string()});
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().message, "Unsupported entry in save folder");

    // Checked after both failures: the count of 1 is the profile from the start of the test, so
    // neither attempt left its new folder behind.
    EXPECT_EQ(profile_count(), 1U);
    EXPECT_EQ(active(), before->filename().string());
    EXPECT_FALSE(has_temporary_file());
}

TEST_F(BeginSaveProfile, ABrokenActiveChoiceIsReportedOnKeepGoing) {
    // The digits would do as an id, but the line end makes the content invalid; it is reported
    // rather than trimmed or replaced by the workspace as default.
    kv_test::write_text(workspace / "active-save", "12345\n");
    const auto profile = begin_save_profile(workspace, {Kind::keep_going, {}});
    ASSERT_FALSE(profile);
    EXPECT_EQ(profile.error().message, "Invalid active save profile");
}

}  // namespace
}  // namespace kelvoranth::saves
