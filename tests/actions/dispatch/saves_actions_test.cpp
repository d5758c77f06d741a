// The save actions sent as the page sends them: the saves list of a build
// in the cases the dialog must get right, and checkpoint, export, import and
// delete with their answers and their failure sentences.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actions/dispatch/dispatch_bench.h"
#include "support/row_name.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;
using state::testing_support::write_file;
using testing_support::ActBench;

std::string with_workspace(std::string text, const fs::path& workspace) {
    const std::string placeholder = "{ws}";
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), workspace.native());
    return text;
}

std::string entry(std::string_view title, std::string_view detail, std::string_view kind, std::string_view path,
                  std::string_view source) {
    const auto text_or_null = [](std::string_view value) {
        return value.empty() ? std::string("null") : "\"" + std::string(value) + "\"";
    };
    return R"({"detail":")" + std::string(detail) + R"(","kind":")" + std::string(kind) + R"(","path":)" +
           text_or_null(path) + R"(,"source":)" + text_or_null(source) + R"(,"title":")" + std::string(title) + "\"}";
}

const std::string game_saves = "{ws}/data/Owner_Game/7952987A/saves";
const std::string fresh = entry("Start fresh", "Begin a new game in a separate save profile.", "fresh", "", "");
std::string keep_going(std::string_view source) {
    return entry("Continue", "Use this build's active save.", "continue", "", source);
}
std::string earlier(std::string_view title, std::string_view path) {
    return entry(title, "Starts from a copy of an earlier save.", "copy", path, path);
}

struct ListRow {
    std::string name;
    std::function<void(const fs::path& ws)> make;
    std::string answer;  // {ws} stands for the workspace
};

class SavesListAct : public ::testing::TestWithParam<ListRow> {};

TEST_P(SavesListAct, ListsTheBuildsSaves) {
    ActBench bench;
    const fs::path ws = bench.bench().workspace();
    GetParam().make(ws);
    EXPECT_EQ(bench.act(R"({"type":"saves_list","repo":"Owner/Game"})"), with_workspace(GetParam().answer, ws));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SavesListAct,
    ::testing::Values(
        ListRow{"never_played", [](const fs::path&) {},
                R"({"favorites":[],"has_current":false,"other_builds":[],"this_build":[)" + keep_going("") + "," +
                    fresh + "]}"},
        ListRow{"base_active_two_profiles_newest_first",
                [](const fs::path& ws) {
                    const fs::path root = ws / "data" / "Owner_Game";
                    write_file(root / "7952987A/saves/slot", "base");
                    write_file(root / "profiles/1700000000000000100/7952987A/saves/slot", "older");
                    write_file(root / "profiles/1700000000000000200/7952987A/saves/slot", "newer");
                },
                R"({"favorites":[],"has_current":true,"other_builds":[],"this_build":[)" + keep_going(game_saves) +
                    "," + fresh + "," +
                    earlier("Previous save 1", "{ws}/data/Owner_Game/profiles/1700000000000000200/7952987A/saves") + "," +
                    earlier("Previous save 2", "{ws}/data/Owner_Game/profiles/1700000000000000100/7952987A/saves") + "]}"},
        ListRow{"profile_active_original_last_empty_profile_left_out",
                [](const fs::path& ws) {
                    const fs::path root = ws / "data" / "Owner_Game";
                    write_file(root / "7952987A/saves/slot", "base");
                    write_file(root / "profiles/1700000000000000100/7952987A/saves/slot", "older");
                    write_file(root / "profiles/1700000000000000200/7952987A/saves/slot", "active");
                    fs::create_directories(root / "profiles/1700000000000000300/7952987A/saves/empty");
                    write_file(root / "active-save", "1700000000000000200");
                },
                R"({"favorites":[],"has_current":true,"other_builds":[],"this_build":[)" +
                    keep_going("{ws}/data/Owner_Game/profiles/1700000000000000200/7952987A/saves") + "," + fresh + "," +
                    earlier("Previous save 1", "{ws}/data/Owner_Game/profiles/1700000000000000100/7952987A/saves") +
                    "," + earlier("Original save", game_saves) + "]}"},
        ListRow{"broken_marker_gives_the_first_two",
                [](const fs::path& ws) {
                    const fs::path root = ws / "data" / "Owner_Game";
                    write_file(root / "profiles/1700000000000000100/7952987A/saves/slot", "older");
                    write_file(root / "active-save", "17\n");
                },
                R"({"favorites":[],"has_current":false,"other_builds":[],"this_build":[)" + keep_going("") + "," +
                    fresh + "]}"},
        ListRow{"other_builds_first_low_line_only",
                [](const fs::path& ws) {
                    write_file(ws / "data/b_x_y/7952987A/saves/slot", "s");
                    write_file(ws / "data/a/7952987A/saves/slot", "s");
                    fs::create_directories(ws / "data/empty_build/7952987A/saves");
                },
                R"({"favorites":[],"has_current":false,"other_builds":[)" +
                    entry("a", "Copies this build's active save.", "copy", "{ws}/data/a/7952987A/saves",
                          "{ws}/data/a/7952987A/saves") +
                    "," +
                    entry("b/x_y", "Copies this build's active save.", "copy", "{ws}/data/b_x_y/7952987A/saves",
                          "{ws}/data/b_x_y/7952987A/saves") +
                    R"(],"this_build":[)" + keep_going("") + "," + fresh + "]}"},
        ListRow{"checkpoints_prefix_and_folders_only",
                [](const fs::path& ws) {
                    fs::create_directories(ws / "checkpoints/Checkpoint - ");
                    fs::create_directories(ws / "checkpoints/Checkpoint - Boss");
                    fs::create_directories(ws / "checkpoints/Backup");
                    write_file(ws / "checkpoints/Checkpoint - File", "x");
                    fs::create_directory_symlink(ws / "checkpoints/Backup", ws / "checkpoints/Checkpoint - Link");
                },
                R"({"favorites":[)" +
                    entry("", "Starts from a copy of this checkpoint.", "copy", "{ws}/checkpoints/Checkpoint - ", "") +
                    "," +
                    entry("Boss", "Starts from a copy of this checkpoint.", "copy",
                          "{ws}/checkpoints/Checkpoint - Boss", "") +
                    R"(],"has_current":false,"other_builds":[],"this_build":[)" + keep_going("") + "," + fresh + "]}"}),
    kv_test::row_name_by(&ListRow::name));

TEST(SavesListAct, UnlistedRepoIsRefused) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"saves_list","repo":"someone/else"})"),
              "ERROR: That project is no longer in the list.");
}

TEST(SavesListAct, TitlesAndDetailsInThePlayersLanguage) {
    ActBench bench;
    const fs::path ws = bench.bench().workspace();
    write_file(ws / "data/Owner_Game/profiles/1700000000000000100/7952987A/saves/slot", "older");
    ASSERT_EQ(bench.act(R"({"type":"set_language","language":"de"})"), "null");
    const std::string list = bench.act(R"({"type":"saves_list","repo":"Owner/Game"})");
    EXPECT_NE(list.find(R"("title":"Fortsetzen")"), std::string::npos) << list;
    EXPECT_NE(list.find(R"("title":"Früherer Spielstand 1")"), std::string::npos) << list;
    EXPECT_NE(list.find(R"("detail":"Beginnt mit einer Kopie eines früheren Spielstands.")"), std::string::npos) << list;
    ASSERT_EQ(bench.act(R"({"type":"set_language","language":null})"), "null");
}

// The four changing arms and the export's check on one workspace: each answer, then each failure
// worded with the arm's own sentence around the saves service's.
TEST(SaveActions, CheckpointExportImportDelete) {
    ActBench bench;
    const fs::path ws = bench.bench().workspace();
    const std::string save = with_workspace(game_saves, ws);
    write_file(fs::path(save) / "manifest", "m");
    write_file(fs::path(save) / "slot", "s");
    const auto act = [&](const std::string& message) { return bench.act(with_workspace(message, ws)); };

    EXPECT_EQ(act(R"({"type":"checkpoint","name":"  Boss fight  ","source":")" + game_saves + "\"}"), "null");
    EXPECT_TRUE(fs::is_directory(ws / "checkpoints" / "Checkpoint - Boss fight"));
    EXPECT_EQ(act(R"({"type":"checkpoint","name":"a.b","source":")" + game_saves + "\"}"),
              "ERROR: Could not save the checkpoint: Use 1\u201360 letters, numbers, spaces, hyphens or underscores.");

    // No extension: ".zip" added; another extension, or a final full stop: kept.
    EXPECT_EQ(act(R"({"type":"export_save","source":")" + game_saves + R"(","path":"{ws}/Boss copy"})"),
              with_workspace("\"{ws}/Boss copy.zip\"", ws));
    EXPECT_EQ(act(R"({"type":"export_save","source":")" + game_saves + R"(","path":"{ws}/kept.tar"})"),
              with_workspace("\"{ws}/kept.tar\"", ws));
    EXPECT_EQ(act(R"({"type":"export_save","source":")" + game_saves + R"(","path":"{ws}/dot."})"),
              with_workspace("\"{ws}/dot.\"", ws));
    EXPECT_EQ(act(R"({"type":"export_save","source":")" + game_saves + R"(","path":"{ws}/.hidden"})"),
              with_workspace("\"{ws}/.hidden.zip\"", ws));
    EXPECT_EQ(act(R"({"type":"export_save","source":")" + game_saves + R"(","path":"{ws}/Boss copy"})"),
              "ERROR: Could not export the save: File exists");
    fs::create_directories(ws / "empty-save");
    EXPECT_EQ(act(R"({"type":"export_save","source":"{ws}/empty-save","path":"{ws}/empty"})"),
              "ERROR: Could not export the save: This save has no files to export.");
    // The check the page asks before its file dialog: nothing for a save that exports, else the
    // refusal naming the entry inside the save that stops it.
    EXPECT_EQ(act(R"({"type":"check_save_export","source":")" + game_saves + "\"}"), "null");
    EXPECT_EQ(act(R"({"type":"check_save_export","source":"{ws}/empty-save"})"),
              "ERROR: Could not export the save: This save has no files to export.");
    write_file(ws / "empty-save" / "slots" / "slot 1.sav", "s");
    EXPECT_EQ(act(R"({"type":"check_save_export","source":"{ws}/empty-save"})"),
              "ERROR: Could not export the save: slots/slot 1.sav: A save entry has an unsupported filename.");

    EXPECT_EQ(act(R"({"type":"import_save_zip","path":"{ws}/Boss copy.zip"})"), "\"Boss copy\"");
    EXPECT_EQ(act(R"({"type":"import_save_zip","path":"{ws}/Boss copy.zip"})"),
              "ERROR: Could not import the save: A checkpoint with this name already exists. Rename the ZIP to "
              "import a separate copy.");
    const std::string list = act(R"({"type":"saves_list","repo":"Owner/Game"})");
    EXPECT_NE(list.find(R"("title":"Boss copy")"), std::string::npos) << list;
    EXPECT_NE(list.find(R"("title":"Boss fight")"), std::string::npos) << list;

    EXPECT_EQ(act(R"({"type":"delete_save","path":"{ws}/checkpoints/Checkpoint - Boss copy"})"), "null");
    EXPECT_FALSE(fs::exists(ws / "checkpoints" / "Checkpoint - Boss copy"));
    EXPECT_EQ(act(R"({"type":"delete_save","path":"{ws}/empty-save"})"),
              "ERROR: Could not delete the save: This is not a Kelvoranth save folder.");
}

}  // namespace
}  // namespace kelvoranth::actions
