// What kind of setup a downloaded program is, which program of a release
// folder is the one to start, and which asset names suit a Windows PC.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "download/release_files.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::download {
namespace {

// The test's own copy of the scan limit, 4 times 1,048,576 bytes. It has to equal the length that
// detect_installer_kind reads, since three rows place their marker right around this point.
constexpr std::size_t scan_bytes = 4'194'304;

struct KindCase {
    const char* name;
    // The marker is written at this offset of a file of `size` zero bytes.
    std::string marker;
    // The marker has to fit: offset plus its length must not exceed size, or replace() would
    // lengthen the file, and an offset beyond size would throw.
    std::size_t offset;
    std::size_t size;
    InstallerKind expected;
};

class InstallerKindOf : public ::testing::TestWithParam<KindCase> {};

TEST_P(InstallerKindOf, ReadsTheMarkersOfTheFirstFourMiB) {
    const KindCase& c = GetParam();
    const testing::TempDir dir;
    std::string bytes(c.size, '\0');
    // Overwrites as many zero bytes as the marker is long, so the file keeps its size. An empty
    // marker changes nothing, which the rows without a marker rely on.
    bytes.replace(c.offset, c.marker.size(), c.marker);
    const fs::path program = dir.path() / "setup.exe";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the program is examined.
    std::ofstream(program, std::ios::binary) << bytes;
    EXPECT_EQ(detect_installer_kind(program), c.expected);
}

// "Inno Setup" has 10 characters. At scan_bytes - 10 it ends exactly at the limit and is found. At
// scan_bytes - 5 only "Inno " lies inside, so it is missed. "JR.Inno.Setup" has dots where the
// other marker has a space, so it has to be recognised separately. With both markers present
// Nullsoft wins even though it comes later in the file, so position does not decide. Letter case
// matters.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallerKindOf,
    ::testing::Values(
        KindCase{"nullsoft", "Nullsoft", 100, 4096, InstallerKind::nullsoft},
        KindCase{"inno_setup", "Inno Setup", 100, 4096, InstallerKind::inno_setup},
        KindCase{"jr_inno_setup_alone", "JR.Inno.Setup", 100, 4096, InstallerKind::inno_setup},
        KindCase{"both_markers_nullsoft_wins", "Inno Setup Nullsoft", 10, 4096, InstallerKind::nullsoft},
        KindCase{"lower_case_marker", "inno setup", 100, 4096, InstallerKind::unknown},
        KindCase{"no_marker", "", 0, 4096, InstallerKind::unknown},
        KindCase{"empty_file", "", 0, 0, InstallerKind::unknown},
        KindCase{"marker_ends_at_four_mib", "Inno Setup", scan_bytes - 10, scan_bytes + 100, InstallerKind::inno_setup},
        KindCase{"marker_crosses_four_mib", "Inno Setup", scan_bytes - 5, scan_bytes + 100, InstallerKind::unknown},
        KindCase{"marker_after_four_mib", "Inno Setup", scan_bytes + 10, scan_bytes + 100, InstallerKind::unknown}),
    kv_test::RowName{});

// A missing file and a folder give the same answer as a program without a marker, so a caller
// cannot tell these cases apart from the result.
TEST(InstallerKindOf, UnreadableIsUnknown) {
    const testing::TempDir dir;
    EXPECT_EQ(detect_installer_kind(dir.path() / "missing.exe"), InstallerKind::unknown);
    EXPECT_EQ(detect_installer_kind(dir.path()), InstallerKind::unknown);
}

// A word that begins with a digit is not distinctive, which covers "2beta" as well as plain
// numbers. The others are matched whole: "win7" and "x64a" pass because they are not themselves
// listed. "Setup" passes because case counts, so a caller has to lower the word first. The empty
// word counts as distinctive.
TEST(DistinctiveWord, LeavesOutVersionsPlatformsAndSetupWords) {
    for (const char* word : {"win", "x64", "x86", "msvc", "win32", "win64", "win10", "win11", "amd64", "arm64", "setup",
                             "windows", "portable", "installer", "1", "2beta", "0"})
        EXPECT_FALSE(is_distinctive_word(word)) << word;
    for (const char* word : {"", "starfall", "game", "exe", "win7", "x64a", "Setup"})
        EXPECT_TRUE(is_distinctive_word(word)) << word;
}

// Name and size are what the choice depends on. The content is a run of the same letter, so a file
// need not be a real program.
struct FileSpec {
    std::string name;
    std::size_t size;
};

struct ProgramCase {
    const char* name;
    std::string asset;
    std::vector<FileSpec> files;
    std::optional<std::string> expected;
};

class ReleaseProgram : public ::testing::TestWithParam<ProgramCase> {};

// The asset name gives a key made of its leading distinctive words. A program matches when its
// stem holds the key or the key holds its stem. For "Starfall-Setup-1.4.exe" the key ends before
// "Setup", so Starfall.exe wins over the larger crashpad.exe.
TEST_P(ReleaseProgram, PicksTheProgramToStart) {
    const ProgramCase& c = GetParam();
    const testing::TempDir dir;
    for (const FileSpec& file : c.files)
        std::ofstream(dir.path() / file.name, std::ios::binary) << std::string(file.size, 'x');
    const auto found = find_release_program(dir.path(), c.asset);
    if (c.expected) {
        EXPECT_EQ(found, dir.path() / *c.expected);
    } else {
        EXPECT_EQ(found, std::nullopt);
    }
}

// "2.1-Starfall.zip" begins with a number, so there is no key and the largest program is taken.
// "Game-x64.zip" stops at x64: its key fits both programs, and at equal size the last name wins,
// GameEditor.exe. In "Game.zip" the word zip joins the key, which still holds "game" but no longer
// fits GameEditor. Names sort by byte, so B.exe comes before b.exe and the latter wins the tie.
// Uninstallers are never chosen, even when nothing else is there.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseProgram,
    ::testing::Values(
        ProgramCase{"key_from_leading_words",
                    "Starfall-Setup-1.4.exe",
                    {{"Starfall.exe", 2000}, {"crashpad.exe", 4000}, {"unins000.exe", 9000}},
                    "Starfall.exe"},
        ProgramCase{"key_holds_the_stem", "Starfall.exe", {{"Starfall.exe", 2000}, {"crashpad.exe", 4000}}, "Starfall.exe"},
        ProgramCase{
            "stem_holds_the_key", "star-win64.zip", {{"Starfall.exe", 2000}, {"crashpad.exe", 4000}}, "Starfall.exe"},
        ProgramCase{"no_match_takes_the_largest",
                    "Other-1.0.exe",
                    {{"Starfall.exe", 2000}, {"crashpad.exe", 4000}},
                    "crashpad.exe"},
        ProgramCase{"version_first_gives_no_key",
                    "2.1-Starfall.zip",
                    {{"Starfall.exe", 2000}, {"crashpad.exe", 4000}},
                    "crashpad.exe"},
        ProgramCase{
            "equal_sizes_last_name_wins", "Game-x64.zip", {{"Game.exe", 100}, {"GameEditor.exe", 100}}, "GameEditor.exe"},
        ProgramCase{"extension_word_joins_the_key", "Game.zip", {{"Game.exe", 100}, {"GameEditor.exe", 100}}, "Game.exe"},
        ProgramCase{"byte_order_upper_case_first", "x.zip", {{"b.exe", 100}, {"B.exe", 100}}, "b.exe"},
        ProgramCase{"only_one_program", "Other.zip", {{"tiny.EXE", 1}, {"readme.txt", 5000}}, "tiny.EXE"},
        ProgramCase{"uninstallers_left_out", "Game.zip", {{"unins000.exe", 10}, {"Uninstall.exe", 10}}, std::nullopt},
        ProgramCase{"no_programs", "Game.zip", {{"Game.dll", 10}}, std::nullopt}),
    kv_test::RowName{});

// Each entry fails for its own reason: an uninstaller, a program one level down, a folder whose
// name ends in .exe, and a link to a real program. A folder that does not exist gives nullopt as
// well, not an error.
TEST(ReleaseProgram, LooksOnlyAtPlainFilesDirectlyInTheFolder) {
    const testing::TempDir dir;
    std::ofstream(dir.path() / "unins000.exe") << "x";
    fs::create_directory(dir.path() / "bin");
    std::ofstream(dir.path() / "bin" / "Game.exe") << "game";
    fs::create_directory(dir.path() / "Folder.exe");
    fs::create_symlink(dir.path() / "bin" / "Game.exe", dir.path() / "Linked.exe");
    EXPECT_EQ(find_release_program(dir.path(), "Game.zip"), std::nullopt);
    EXPECT_EQ(find_release_program(dir.path() / "missing", "Game.zip"), std::nullopt);
}

// The name has to end in .zip or .exe in either case, so "Game.zip.sig" and a bare "exe" fail
// while ".zip" passes. No platform word is required, but one for another system refuses the name.
// "darwin" matters here because it contains "win".
TEST(WindowsAssetName, WantsAWindowsProgramOrArchive) {
    for (const char* name : {"GAME-WIN64.ZIP", "Game.exe", "game-x64.zip", ".zip"})
        EXPECT_TRUE(is_windows_asset_name(name)) << name;
    for (const char* name : {"Game-arm64.exe", "game-linux.zip", "Game.msi", "Game-MacOS.zip", "starfall-osx.exe",
                             "Game-aarch64.zip", "Game-darwin.zip", "exe", "Game.zip.sig"})
        EXPECT_FALSE(is_windows_asset_name(name)) << name;
}

}  // namespace
}  // namespace kelvoranth::download
