// The kept previous build on real folders: keeping and putting back with and
// without a D3D12 folder, failed moves undone, what counts as a kept build,
// and the former paths that must never be trusted.
#include "launcher/kept_build/kept_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher/workspace/workspace.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::kept_build {
namespace {

using kv_test::read_text;
using kv_test::write_text;

using kv_test::names_in;

// A data folder with one project's build: its program and commit record.
class KeptBuild : public ::testing::Test {
protected:
    testing::TempDir temp;
    fs::path data = temp.path() / "data";
    KeptPlace place = kept_place_in(data, "owner_game");
    fs::path build = data / "target" / "owner_game";
    fs::path program = build / "release" / "quastel";
    fs::path outside = temp.path() / "elsewhere" / "quastel";

    workspace::Workspace workspace;

    void SetUp() override {
        workspace.set_data_dir_override(data.native());
        write_text(program, "old build");
        write_text(build / "built-from.txt", "  abc123\n");
        write_text(outside, "not ours");
    }
};

TEST_F(KeptBuild, PlaceIsThePreviousFolderWithTheCloneAndBuildFoldersAsHomes) {
    EXPECT_EQ(place.folder, data / "previous" / "owner_game");
    EXPECT_EQ(place.homes, (std::vector<fs::path>{data / "repos" / "owner_game", build}));
    const KeptPlace from_workspace = kept_place(workspace, "owner/game");
    EXPECT_EQ(from_workspace.folder, place.folder);
    EXPECT_EQ(from_workspace.homes, place.homes);
}

struct RoundTrip {
    std::string name;
    bool with_d3d12;
};

class KeepAndRestore : public KeptBuild, public ::testing::WithParamInterface<RoundTrip> {};

// Cargo puts a new program in place as a new file, never by writing into the old one.
void replace_file_with(const fs::path& file, std::string_view text) {
    fs::remove(file);
    write_text(file, text);
}

// The build stays whole in place while it is kept; the newer build a failed
// update leaves is replaced by the kept one; only the newer program and its
// D3D12 folder go, the files beside them stay.
TEST_P(KeepAndRestore, PutsTheKeptBuildBackInPlaceOfTheNewerOne) {
    const bool with_d3d12 = GetParam().with_d3d12;
    const fs::path d3d12 = program.parent_path() / "D3D12";
    if (with_d3d12) write_text(d3d12 / "core.dll", "old d3d");
    write_text(program.parent_path() / "notes.txt", "stays");

    ASSERT_EQ(keep_previous_build(place, program, build), (std::expected<void, std::string>{}));
    EXPECT_EQ(read_text(program), "old build");
    EXPECT_TRUE(fs::equivalent(program, place.folder / "quastel")) << "kept under a second name, not copied";
    EXPECT_EQ(fs::exists(d3d12 / "core.dll"), with_d3d12);
    std::vector<std::string> kept{"built-from.txt", "exe-path.txt", "quastel"};
    if (with_d3d12) kept.insert(kept.begin(), "D3D12");
    EXPECT_EQ(names_in(place.folder), kept);
    EXPECT_EQ(read_text(place.folder / "exe-path.txt"), program.string());
    EXPECT_EQ(read_text(place.folder / "quastel"), "old build");
    EXPECT_EQ(previous_build_info(place), "abc123");

    replace_file_with(program, "newer build");
    if (with_d3d12) write_text(d3d12 / "newer.dll", "newer d3d");
    ASSERT_EQ(restore_previous_build(place), (std::expected<void, std::string>{}));
    EXPECT_EQ(read_text(program), "old build");
    EXPECT_EQ(read_text(program.parent_path() / "notes.txt"), "stays");
    if (with_d3d12) {
        EXPECT_EQ(names_in(d3d12), std::vector<std::string>{"core.dll"});
    } else {
        EXPECT_FALSE(fs::exists(d3d12));
    }
    EXPECT_FALSE(fs::exists(place.folder));
    EXPECT_EQ(previous_build_info(place), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Builds, KeepAndRestore,
                         ::testing::Values(RoundTrip{"program_only", false}, RoundTrip{"with_d3d12", true}),
                         kv_test::RowName{});

// The kept folder lies inside the program's D3D12 folder, which could never
// be kept inside itself: the keep clears what it made and the build stays.
TEST_F(KeptBuild, AKeepThatCannotTakeTheD3d12FolderClearsAndLeavesTheBuild) {
    const fs::path d3d12 = program.parent_path() / "D3D12";
    write_text(d3d12 / "core.dll", "old d3d");
    const KeptPlace nested{d3d12 / "kept", place.homes};

    const auto kept = keep_previous_build(nested, program, build);
    ASSERT_FALSE(kept);
    EXPECT_TRUE(
        kept.error().starts_with("could not keep " + d3d12.string() + " as " + (nested.folder / "D3D12").string()))
        << kept.error();
    EXPECT_EQ(read_text(program), "old build");
    EXPECT_EQ(names_in(d3d12), std::vector<std::string>{"core.dll"});
}

TEST_F(KeptBuild, KeepsNothingButClearsWhenThereIsNoPlainProgramOfOurs) {
    const fs::path link = build / "release" / "link";
    fs::create_symlink(program, link);
    fs::create_directories(build / "release" / "a-folder");
    struct Case {
        const char* name;
        fs::path program;
    };
    for (const Case& c : {Case{"missing", build / "release" / "absent"}, Case{"folder", build / "release" / "a-folder"},
                          Case{"link", link}, Case{"outside the homes", outside}}) {
        SCOPED_TRACE(c.name);
        write_text(place.folder / "quastel", "an earlier kept build");
        ASSERT_EQ(keep_previous_build(place, c.program, build), (std::expected<void, std::string>{}));
        EXPECT_FALSE(fs::exists(place.folder));
    }
    EXPECT_EQ(read_text(outside), "not ours");
    EXPECT_EQ(read_text(program), "old build");
}

TEST_F(KeptBuild, AKeepStopsAtAFolderThatCannotBeCleared) {
    write_text(data / "previous", "a file where the folder belongs");
    const auto kept = keep_previous_build(place, program, build);
    EXPECT_EQ(kept, std::unexpected("could not clear " + place.folder.string() + ": Not a directory (os error 20)"));
    EXPECT_EQ(read_text(program), "old build");
}

// The second move of a restore (the kept D3D12 folder) meets a file named
// D3D12: the kept program goes back and the kept folder stays as it was.
// A newer "program" that is a folder with content blocks the first move.
TEST_F(KeptBuild, AFailedRestoreLeavesTheKeptBuildWhereItIs) {
    const fs::path beside = program.parent_path() / "D3D12";
    write_text(beside / "core.dll", "old d3d");
    ASSERT_EQ(keep_previous_build(place, program, build), (std::expected<void, std::string>{}));
    const std::vector<std::string> kept = names_in(place.folder);

    fs::remove_all(beside);
    write_text(beside, "a file, not a folder");
    auto restored = restore_previous_build(place);
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().starts_with("could not move " + (place.folder / "D3D12").string() + " to " +
                                             beside.string() + ": "))
        << restored.error();
    EXPECT_EQ(names_in(place.folder), kept);
    EXPECT_EQ(read_text(program), "old build");

    fs::remove(beside);
    fs::remove(program);
    write_text(program / "inside", "a folder where the program was");
    restored = restore_previous_build(place);
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().starts_with("could not move " + (place.folder / "quastel").string() + " to " +
                                             program.string() + ": "))
        << restored.error();
    EXPECT_EQ(names_in(place.folder), kept);
    EXPECT_EQ(read_text(program / "inside"), "a folder where the program was");
}

struct InfoCase {
    std::string name;
    std::string exe_path;    // "{program}", "{build}" and "{outside}" are filled in; "" for no record
    std::string kept_entry;  // "file", "folder", "link" or "" for none
    std::optional<std::string> built_from;
    std::optional<std::string> info;
};

class KeptBuildInfo : public KeptBuild, public ::testing::WithParamInterface<InfoCase> {};

std::string filled(std::string text, std::string_view name, const fs::path& value) {
    if (const auto at = text.find(name); at != std::string::npos) text.replace(at, name.size(), value.string());
    return text;
}

// A kept program whose record is not trusted is not put back: a restore
// only clears, and the file the record names stays. The system file's row
// is never restored, so a broken rule could not touch that file.
TEST_P(KeptBuildInfo, AnswersOnlyForAProgramOfOursThatIsKept) {
    const InfoCase& c = GetParam();
    const std::string exe_path =
        filled(filled(filled(c.exe_path, "{program}", program), "{build}", build), "{outside}", outside);
    fs::create_directories(place.folder);
    if (!c.exe_path.empty()) write_text(place.folder / "exe-path.txt", exe_path);
    const fs::path named(exe_path.substr(0, exe_path.find_last_not_of(" \n") + 1));
    const fs::path kept = place.folder / named.filename();
    if (c.kept_entry == "file") write_text(kept, "kept");
    if (c.kept_entry == "folder") fs::create_directories(kept);
    if (c.kept_entry == "link") fs::create_symlink(program, kept);
    if (c.built_from) write_text(place.folder / "built-from.txt", *c.built_from);

    EXPECT_EQ(previous_build_info(place), c.info);
    if (c.info || c.kept_entry != "file" || exe_path.starts_with("/etc/")) return;
    ASSERT_EQ(restore_previous_build(place), (std::expected<void, std::string>{}));
    EXPECT_FALSE(fs::exists(place.folder));
    EXPECT_EQ(read_text(program), "old build");
    EXPECT_EQ(read_text(outside), "not ours");
}

INSTANTIATE_TEST_SUITE_P(
    Records, KeptBuildInfo,
    ::testing::Values(InfoCase{"kept", "{program}", "file", "  abc123\n", "abc123"},
                      InfoCase{"kept_without_commit_record", "{program}\n", "file", std::nullopt, ""},
                      InfoCase{"commit_record_not_text", "{program}", "file", "\xff\xfe", ""},
                      InfoCase{"no_record", "", "file", "abc", std::nullopt},
                      InfoCase{"only_spaces_and_a_line_break", "   \n", "file", "abc", std::nullopt},
                      InfoCase{"kept_program_deleted_by_hand", "{program}", "", "abc", std::nullopt},
                      InfoCase{"kept_program_is_a_folder", "{program}", "folder", "abc", std::nullopt},
                      InfoCase{"kept_program_is_a_link", "{program}", "link", "abc", std::nullopt},
                      InfoCase{"program_outside_the_workspace", "{outside}", "file", "abc", std::nullopt},
                      InfoCase{"a_system_file", "/etc/passwd", "file", "abc", std::nullopt},
                      InfoCase{"path_leading_out_of_the_build_folder", "{build}/../../../elsewhere/quastel", "file",
                               "abc", std::nullopt},
                      InfoCase{"relative_path", "release/quastel", "file", "abc", std::nullopt}),
    kv_test::RowName{});

TEST(KeptBuildFolder, ClearingAMissingFolderSucceeds) {
    testing::TempDir temp;
    EXPECT_EQ(clear_previous_build(temp.path() / "previous" / "owner_game"), (std::expected<void, std::string>{}));
}

TEST(KeptBuildFolder, AFailedMoveUndoesTheDoneOnesInReverse) {
    testing::TempDir temp;
    const fs::path a = temp.path() / "a";
    const fs::path b = temp.path() / "b";
    write_text(a, "A");
    write_text(b / "inside", "B");
    // The last pair would pass on its own; it is never tried.
    const std::vector<Move> moves{{a, temp.path() / "a2"},
                                  {b, temp.path() / "b2"},
                                  {temp.path() / "missing", temp.path() / "x"},
                                  {temp.path() / "a2", temp.path() / "a3"}};
    const auto moved = move_all_or_undo(moves);
    EXPECT_EQ(moved, std::unexpected("could not move " + (temp.path() / "missing").string() + " to " +
                                     (temp.path() / "x").string() + ": No such file or directory (os error 2)"));
    EXPECT_EQ(read_text(a), "A");
    EXPECT_EQ(read_text(b / "inside"), "B");
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(KeptBuildFolder, WritesReplaceTheFileAndRefuseWhatTheyCannotWrite) {
    testing::TempDir temp;
    const fs::path record = temp.path() / "exe-path.txt";
    write_text(record, "a longer earlier text");
    ASSERT_EQ(write_file_or_message(record, "short"), (std::expected<void, std::string>{}));
    EXPECT_EQ(read_text(record), "short");

    const fs::path missing = temp.path() / "no-folder" / "built-from.txt";
    EXPECT_EQ(write_file_or_message(missing, "x"),
              std::unexpected("could not write " + missing.string() + ": No such file or directory (os error 2)"));
    // A link at a record's place is replaced, never written through.
    const fs::path link = temp.path() / "built-from.txt";
    fs::create_symlink(temp.path() / "target-file", link);
    ASSERT_EQ(write_file_or_message(link, "x"), (std::expected<void, std::string>{}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(read_text(link), "x");
    EXPECT_FALSE(fs::exists(temp.path() / "target-file"));
}

}  // namespace
}  // namespace kelvoranth::kept_build
