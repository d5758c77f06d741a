// Two processes on one settings.json, the window and a command in a
// terminal: each save writes only the fields its side changed over the file
// as it is, so neither undoes the other's change; a save that fails keeps
// its change for the next one; a reload keeps what this side has not saved.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "json/document.h"
#include "launcher/settings/settings.h"
#include "launcher/settings/settings_merge.h"
#include "launcher/temp_folder.h"

namespace kelvoranth::settings {
namespace {

namespace fs = std::filesystem;
using kelvoranth::testing::TempFolder;
using kelvoranth::testing::write_file;

struct MergeCase {
    const char* name;
    std::string_view base, ours, disk, expected;
    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class MergeText : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeText, TakesThisSidesChangesOverTheFile) {
    const MergeCase& c = GetParam();
    const auto merged = json::parse_text(merge_settings_text(c.base, c.ours, c.disk));
    const auto expected = json::parse_text(c.expected);
    ASSERT_TRUE(merged && expected);
    EXPECT_EQ(*merged, *expected) << merge_settings_text(c.base, c.ours, c.disk);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MergeText,
    ::testing::Values(MergeCase{"other_sides_change_kept", R"({"selected":"a"})", R"({"selected":"a","fullscreen":true})",
                                R"({"selected":"b"})", R"({"selected":"b","fullscreen":true})"},
                      MergeCase{"both_changed_one_field_ours_wins", R"({"selected":"a"})", R"({"selected":"c"})",
                                R"({"selected":"b"})", R"({"selected":"c"})"},
                      MergeCase{"dropped_key_dropped", R"({"favorites":["x"]})", "{}",
                                R"({"favorites":["x"],"selected":"b"})", R"({"selected":"b"})"},
                      MergeCase{"unchanged_side_writes_the_file_as_it_is", R"({"selected":"a"})", R"({"selected":"a"})",
                                R"({"selected":"b","verbose_builds":true})", R"({"selected":"b","verbose_builds":true})"},
                      MergeCase{"no_base_every_field_ours", "", R"({"selected":"a"})",
                                R"({"selected":"b","fullscreen":true})", R"({"selected":"a"})"},
                      MergeCase{"unreadable_file_every_field_ours", R"({"selected":"a"})", R"({"selected":"c"})",
                                "{not json", R"({"selected":"c"})"}),
    [](const ::testing::TestParamInfo<MergeCase>& row) { return std::string(row.param.name); });

// One process's memory of its saves, as the window and the command line keep it.
struct Side {
    Saved settings;
    std::string own;
    std::string written;

    explicit Side(const fs::path& folder) : settings(load_settings_in(folder)) {
        own = write_settings_text(settings).value_or(std::string());
    }
};

TEST(MergedSave, NeitherSideUndoesTheOthersChange) {
    const TempFolder folder;
    write_file(folder.path() / "settings.json", R"({"selected":"first/game","notice_accepted":2})");
    Side window(folder.path());
    Side command(folder.path());

    window.settings.selected = "second/game";  // the player picks another project
    ASSERT_TRUE(save_settings_merged_in(folder.path(), window.settings, window.own, window.written));
    command.settings.verbose_builds = true;  // the command's own change, saved when it ends
    command.written.clear();                 // the command line always writes at its end
    ASSERT_TRUE(save_settings_merged_in(folder.path(), command.settings, command.own, command.written));

    Saved on_disk = load_settings_in(folder.path());
    EXPECT_EQ(on_disk.selected, "second/game") << "the command's save undid the window's choice";
    EXPECT_TRUE(on_disk.verbose_builds);
    EXPECT_EQ(on_disk.notice_accepted, 2U);

    // The window saves again with nothing new: the command's change stays.
    ASSERT_TRUE(save_settings_merged_in(folder.path(), window.settings, window.own, window.written));
    window.settings.fullscreen = true;
    ASSERT_TRUE(save_settings_merged_in(folder.path(), window.settings, window.own, window.written));
    on_disk = load_settings_in(folder.path());
    EXPECT_TRUE(on_disk.verbose_builds) << "the window's later save undid the command's change";
    EXPECT_TRUE(on_disk.fullscreen);
    EXPECT_EQ(on_disk.selected, "second/game");
}

TEST(MergedSave, AFailedSaveKeepsItsChangeForTheNext) {
    const TempFolder folder;
    Side window(folder.path());
    // A folder where the file should be: nothing can be written.
    fs::create_directories(folder.path() / "settings.json");
    window.settings.selected = "kept/game";
    const auto failed = save_settings_merged_in(folder.path(), window.settings, window.own, window.written);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("could not be saved"), std::string::npos) << failed.error();

    fs::remove(folder.path() / "settings.json");
    ASSERT_TRUE(save_settings_merged_in(folder.path(), window.settings, window.own, window.written));
    EXPECT_EQ(load_settings_in(folder.path()).selected, "kept/game");
}

// The save's lock file with a link (to an outside file or to nowhere), a
// FIFO or a folder planted at its place: set aside, never followed nor
// waited on, and the save goes through.
TEST(MergedSave, APlantedLockIsSetAsideAndTheSaveGoesThrough) {
    enum class Trap { outside_link, dangling_link, fifo, folder };
    for (const Trap trap : {Trap::outside_link, Trap::dangling_link, Trap::fifo, Trap::folder}) {
        SCOPED_TRACE(static_cast<int>(trap));
        const TempFolder folder;
        const fs::path outside = folder.path() / "outside.txt";
        write_file(outside, "the player's file");
        const fs::path lock = folder.path() / std::string(settings_lock_name);
        switch (trap) {
            case Trap::outside_link: fs::create_symlink(outside, lock); break;
            case Trap::dangling_link: fs::create_symlink(folder.path() / "made-through-a-link", lock); break;
            case Trap::fifo: ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); break;
            case Trap::folder: fs::create_directories(lock / "inside"); break;
        }
        Side window(folder.path());
        window.settings.selected = "saved/game";
        const auto saved = save_settings_merged_in(folder.path(), window.settings, window.own, window.written);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(load_settings_in(folder.path()).selected, "saved/game");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "made-through-a-link")));
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's file");
    }
}

TEST(Reload, TakesTheFileAndKeepsWhatThisSideHasNotSaved) {
    const TempFolder folder;
    write_file(folder.path() / "settings.json", R"({"selected":"first/game"})");
    Side window(folder.path());
    window.settings.fullscreen = true;  // changed, not saved yet
    write_file(folder.path() / "settings.json", R"({"selected":"first/game","verbose_builds":true})");

    window.settings = reload_settings_in(folder.path(), window.settings, window.own);
    EXPECT_TRUE(window.settings.verbose_builds) << "the other side's change was not taken up";
    EXPECT_TRUE(window.settings.fullscreen) << "this side's unsaved change was lost";

    ASSERT_TRUE(save_settings_merged_in(folder.path(), window.settings, window.own, window.written));
    const Saved on_disk = load_settings_in(folder.path());
    EXPECT_TRUE(on_disk.fullscreen && on_disk.verbose_builds);
}

}  // namespace
}  // namespace kelvoranth::settings
