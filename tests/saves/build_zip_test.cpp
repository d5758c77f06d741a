// Unpacking build ZIPs written by the test: the program chosen from what they
// hold, and every hostile entry refused with the folder removed again.
#include "saves/build_zip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/captured_run.h"
#include "saves/zip_writer.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

using namespace testing;  // the ZIP writer
using kelvoranth::testing::TempDir;

// Unpacks archives directly, without a job, and checks which program is chosen, what is written,
// with which permission bits, and what is refused. Each test writes a ZIP, and unpack() turns the
// result into one string: "error: " and the reason, "source" when unpacking succeeded without a
// program, or the program's path relative to the destination. Tables can so state any outcome in
// one field. The fixture never creates the destination, because the import has to make it itself,
// and a marker file beside it shows whether a clean-up removed too much.
std::string outcome_text(const std::expected<std::optional<fs::path>, std::string>& outcome, const fs::path& dest) {
    if (!outcome) return "error: " + outcome.error();
    if (!*outcome) return "source";
    return (*outcome)->lexically_relative(dest).generic_string();
}

class BuildZip : public ::testing::Test {
protected:
    TempDir temp;
    fs::path zip = temp.path() / "build.zip";
    fs::path dest = temp.path() / "unpacked";
    fs::path marker = temp.path() / "marker.txt";

    void SetUp() override { write_bytes(marker, "keep me"); }

    // The hints are the same in every test here; only the limits vary.
    std::string unpack(const std::vector<std::string>& hints = {"Build"}, BuildZipLimits limits = {}) {
        return outcome_text(import_build_zip(zip, dest, hints, limits), dest);
    }
    // Only for refusals where the import made the destination itself or never got that far. A
    // folder that was there before has to survive, so that test does its own checks.
    void expect_refused_cleanly(const std::string& outcome, std::string_view sentence) {
        EXPECT_EQ(outcome, "error: " + std::string(sentence));
        EXPECT_FALSE(fs::exists(dest)) << "the destination is removed";
        EXPECT_EQ(read_bytes(marker), "keep me") << "a file beside it is untouched";
    }
};

struct ChoiceCase {
    std::string name;
    std::vector<ZipEntry> entries;
    std::string expected;  // entry path, "source" or "error: ..."
};

class BuildZipChoice : public BuildZip, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(BuildZipChoice, ChoosesTheProgramOrRefuses) {
    write_zip(zip, GetParam().entries);
    const std::string outcome = unpack();
    EXPECT_EQ(outcome, GetParam().expected);
    // Ties the folder to the outcome: "source" is a success too, so its files must stay.
    EXPECT_EQ(fs::exists(dest), !outcome.starts_with("error: ")) << "kept on success, removed on failure";
}

// A single quastel.exe beats other programs, even inside source, and its name is matched without
// regard to case. Two of them are an error, unless a Cargo.toml at the top or one folder down
// makes the archive source. Another game's program in source is passed over. Between several
// programs a launch script decides, but only from the top or one folder down: g/start.cmd picks
// g/Other.exe, while a/b/start.bat is ignored and the choice fails.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildZipChoice,
    ::testing::Values(
        ChoiceCase{"empty_archive", {}, "error: The ZIP contains no program."},
        ChoiceCase{"top_cargo_manifest", {file("Cargo.toml"), file("src/main.rs")}, "source"},
        ChoiceCase{"cargo_manifest_one_folder_down", {file("proj/Cargo.toml"), file("proj/src/main.rs")}, "source"},
        ChoiceCase{"cargo_manifest_two_folders_down", {file("a/b/Cargo.toml")}, "error: The ZIP contains no program."},
        ChoiceCase{"runtime_beside_game", {file("Game.exe", pe_stub), file("quastel.exe", pe_stub)}, "quastel.exe"},
        ChoiceCase{"two_runtimes",
                   {file("bin/Quastel.EXE", pe_stub), file("tools/quastel.exe", pe_stub)},
                   "error: The ZIP contains multiple possible launch executables."},
        ChoiceCase{"two_runtimes_in_source",
                   {file("Cargo.toml"), file("bin/Quastel.EXE", pe_stub), file("tools/quastel.exe", pe_stub)},
                   "source"},
        ChoiceCase{"runtime_in_source", {file("Cargo.toml"), file("bin/quastel.exe", pe_stub)}, "bin/quastel.exe"},
        ChoiceCase{"one_game_in_source", {file("Game.exe", pe_stub), file("Cargo.toml")}, "source"},
        ChoiceCase{"program_by_first_bytes", {file("Game", pe_stub), file("readme.txt", "hello")}, "Game"},
        ChoiceCase{"library_with_program_bytes", {file("Game.dll", pe_stub)}, "error: The ZIP contains no program."},
        ChoiceCase{"native_program", {file("game", elf_stub), file("readme.txt", "hello")}, "game"},
        ChoiceCase{"native_libraries_beside_program",
                   {file("lib/libfmod.so.13", elf_stub), file("game", elf_stub), file("libsteam_api.so", elf_stub)},
                   "game"},
        ChoiceCase{"hash_bang_script", {file("run", "#!/bin/sh\n")}, "run"},
        ChoiceCase{"one_bundle", {folder("Game.app/"), file("Game.app/Contents/Info.plist")}, "Game.app"},
        ChoiceCase{"two_bundles",
                   {folder("A.app/"), folder("B.app/")},
                   "error: The ZIP contains multiple possible launch programs."},
        ChoiceCase{"launch_script_at_top",
                   {file("Game.exe", pe_stub), file("Other.exe", pe_stub), file("start.bat", "Other.exe\r\n")},
                   "Other.exe"},
        ChoiceCase{"launch_script_one_folder_down",
                   {file("g/Game.exe", pe_stub), file("g/Other.exe", pe_stub), file("g/start.cmd", "Other.exe\n")},
                   "g/Other.exe"},
        ChoiceCase{"launch_script_two_folders_down",
                   {file("a/Game.exe", pe_stub), file("a/Other.exe", pe_stub), file("a/b/start.bat", "..\\Other.exe")},
                   "error: The ZIP contains multiple possible launch executables."},
        ChoiceCase{"folder_entry", {folder("a/"), file("a/Game.exe", pe_stub)}, "a/Game.exe"},
        // The link is not made and adds nothing: its folder is.
        ChoiceCase{"safe_link", {link("lib/current", "v1/libgame.so"), file("Game.exe", pe_stub)}, "Game.exe"},
        ChoiceCase{"dos_entry_is_never_a_link", {dos_file("notes", "../etc"), file("Game.exe", pe_stub)}, "Game.exe"}),
    kv_test::RowName{});

// The link entry leaves only its parent folder "lib" behind. The DOS entry holds text that looks
// like a link target, yet it is written as an ordinary file with that text.
TEST_F(BuildZip, KeepsTheFilesAndFoldersItUnpacked) {
    write_zip(zip, {folder("empty/"), link("lib/current", "v1/libgame.so"), file("bin/Game.exe", pe_stub),
                    dos_file("notes", "../etc")});
    ASSERT_EQ(unpack(), "bin/Game.exe");
    EXPECT_EQ(read_bytes(dest / "bin/Game.exe"), pe_stub);
    EXPECT_TRUE(fs::is_directory(dest / "empty"));
    EXPECT_TRUE(fs::is_directory(dest / "lib"));
    // symlink_status() does not follow links. The target v1/libgame.so is not in the archive, so a
    // plain exists() would report a dangling link as absent and miss it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest / "lib/current"))) << "no link is ever made";
    EXPECT_EQ(read_bytes(dest / "notes"), "../etc");
}

TEST_F(BuildZip, ReadsCodePage437Names) {
    // Byte 82 is an accented e in code page 437, which is C3 A9 in UTF-8. Both the returned path
    // and the name on disk must be the converted one.
    write_zip(zip, {raw_name("caf\x82.exe", pe_stub)});
    EXPECT_EQ(unpack(), "caf\xC3\xA9.exe");
    EXPECT_TRUE(fs::exists(dest / "caf\xC3\xA9.exe"));
}

TEST_F(BuildZip, LaterEntryOfTheSameNameReplacesTheFile) {
    write_zip(zip, {file("Game.exe", pe_stub), file("Gamf.exe", pe_stub + "second")});
    // The entries are written under two names of equal length and then made to share one. If each
    // entry counted as a candidate, the result would be the error for several programs.
    rename_entry(zip, "Gamf.exe", "Game.exe");
    EXPECT_EQ(unpack(), "Game.exe") << "one file on disk is one candidate";
    EXPECT_EQ(read_bytes(dest / "Game.exe"), pe_stub + "second");
}

// The first "run" is a script and would count as a program; the entry that replaces it is plain
// text. Were the first judgement kept, "run" and Game.exe would be two candidates.
TEST_F(BuildZip, ReplacedFileIsJudgedByItsNewBytes) {
    write_zip(zip, {file("run", "#!/bin/sh\n"), file("ruo", "plain text"), file("Game.exe", pe_stub)});
    rename_entry(zip, "ruo", "run");
    EXPECT_EQ(unpack(), "Game.exe");
}

// The limit is inclusive: 100 bytes pass, and the refusal test further down uses one byte more.
TEST_F(BuildZip, ByteBudgetTakesExactlyItsSize) {
    write_zip(zip, {file("Game.exe", pe_stub), file("data.bin", std::string(36, 'x'))});
    EXPECT_EQ(unpack({"Build"}, {.byte_budget = 100}), "Game.exe") << "64 + 36 bytes fill the budget";
}

// The destination must be new. The failure must not run the usual removal either, since the folder
// and old.txt were not made by this import.
TEST_F(BuildZip, RefusesAnExistingDestinationWithoutTouchingIt) {
    write_zip(zip, {file("Game.exe", pe_stub)});
    fs::create_directory(dest);
    write_bytes(dest / "old.txt", "old");
    EXPECT_EQ(unpack(), "error: File exists");
    EXPECT_EQ(read_bytes(dest / "old.txt"), "old");
}

// The first two calls share one destination: had the first left a folder behind, the second would
// report an existing file and not a bad archive.
TEST_F(BuildZip, FailsBeforeCreatingAnythingForAnUnreadableArchive) {
    EXPECT_EQ(unpack(), "error: No such file or directory");
    write_bytes(zip, "this is not a zip archive at all, only text");
    EXPECT_EQ(unpack(), "error: Not a zip archive");
    EXPECT_FALSE(fs::exists(dest));
    // Only the last folder of the destination is created, never its parents, so a valid archive
    // fails here as well.
    dest = temp.path() / "missing" / "unpacked";
    write_zip(zip, {file("Game.exe", pe_stub)});
    EXPECT_EQ(unpack(), "error: No such file or directory") << "the parent must exist";
}

// The permission bits a file is unpacked with: what the launcher starts, and
// what the archive stored as executable by its owner, runs; nothing gets the
// set-user, set-group or sticky bits, whatever the archive stored.
struct ModeCase {
    const char* name;
    ZipEntry entry;
    bool is_executable;  // exactly 0755; otherwise no execute or special bit at all
};

class BuildZipModes : public BuildZip, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(BuildZipModes, GivesExecuteBitsOnlyWhereTheyBelong) {
    const ModeCase& row = GetParam();
    std::vector<ZipEntry> entries{row.entry};
    // Without a program the archive would be refused before any mode could be looked at. The row
    // that tests Game.exe itself must not get it twice.
    if (row.entry.name != "Game.exe") entries.push_back(file("Game.exe", pe_stub));
    write_zip(zip, entries);
    ASSERT_EQ(unpack(), "Game.exe");
    // The mask 07111 used below joins the three special bits (07000) with the three execute bits
    // (0111). A plain file may have any read and write bits, but none of these.
    const auto bits = static_cast<unsigned>(fs::status(dest / row.entry.name).permissions());
    if (row.is_executable)
        EXPECT_EQ(bits, 0755u) << std::oct << bits;
    else
        EXPECT_EQ(bits & 07111u, 0u) << std::oct << bits;
}

// The stored modes carry the regular-file type, 0100000, above the permission bits. The owner's
// execute bit decides: 0100744 and even 0100100 become 0755, while 0100655 lets only group and
// others execute and so gets no execute bit. 0104755 and 0107777 also end as exactly 0755, their
// special bits dropped. Game.exe is stored plain and gets 0755 because it is the chosen program.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildZipModes,
    ::testing::Values(ModeCase{"chosen_program_stored_plain", file("Game.exe", pe_stub), true},
                      ModeCase{"owner_executable_entry", file_with_mode("bin/run.sh", "echo\n", 0100744), true},
                      ModeCase{"owner_execute_bit_alone", file_with_mode("helper", "data", 0100100), true},
                      ModeCase{"set_user_id", file_with_mode("suid", "data", 0104755), true},
                      ModeCase{"set_group_id_sticky_and_world_writable", file_with_mode("all", "data", 0107777), true},
                      ModeCase{"plain_data", file("data.bin"), false},
                      ModeCase{"group_and_others_execute_only", file_with_mode("others", "data", 0100655), false},
                      ModeCase{"dos_entry", dos_file("notes", "data"), false}),
    kv_test::RowName{});

// A native program of this system, unpacked from an archive that stored it
// without any execute bit, starts.
TEST_F(BuildZip, TheChosenNativeProgramStarts) {
    // The test copies the machine's own echo, so the file can really be run here. The README is
    // plain text and leaves it as the only candidate.
    write_zip(zip, {file("bin/echo", read_bytes("/bin/echo")), file("bin/README", "how to play")});
    ASSERT_EQ(unpack(), "bin/echo");
    platform::Command command;
    command.program = dest / "bin" / "echo";
    command.args = {"started"};
    // Starting the file proves more than its mode does: the bytes must have been unpacked unharmed
    // as well.
    const auto run = platform::run_captured(command);
    ASSERT_TRUE(run) << run.error();
    EXPECT_TRUE(run->succeeded()) << run->error;
    EXPECT_EQ(run->output, "started\n");
}

struct HostileCase {
    std::string name;
    std::vector<ZipEntry> entries;
    std::string_view sentence;
};

// The fixture already derives from gtest's Test, so only the parameter interface is added.
class BuildZipHostile : public BuildZip, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(BuildZipHostile, RefusesAndRemovesTheDestination) {
    // A good entry first, so there is something to remove.
    std::vector<ZipEntry> entries{file("Game.exe", pe_stub)};
    // The row's entries come after the good one. Game.exe alone would be accepted, so the refusal
    // can only come from the row.
    entries.insert(entries.end(), GetParam().entries.begin(), GetParam().entries.end());
    write_zip(zip, entries);
    expect_refused_cleanly(unpack(), GetParam().sentence);
}

// One bad piece is enough wherever it stands, as in bin/aux.txt or a/./. Byte FD is a superscript
// two in code page 437, so COM and that byte are a device name only once converted. The link a/etc
// to b/../../etc would end at "etc" inside the destination and is still refused, because it climbs
// out of its own folder. A target of nothing but blanks is unsafe too, while one that is not UTF-8
// has a sentence of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildZipHostile,
    ::testing::Values(HostileCase{"parent", {file("../x")}, unsafe_path_text},
                      HostileCase{"absolute", {file("/x")}, unsafe_path_text},
                      HostileCase{"empty_piece", {file("a//b")}, unsafe_path_text},
                      HostileCase{"backslash", {file("a\\b")}, unsafe_path_text},
                      HostileCase{"drive", {file("c:x")}, unsafe_path_text},
                      HostileCase{"device", {file("bin/aux.txt")}, unsafe_path_text},
                      HostileCase{"superscript_device", {file("com\xC2\xB9")}, unsafe_path_text},
                      HostileCase{"cp437_superscript_device", {raw_name("COM\xFD")}, unsafe_path_text},
                      HostileCase{"trailing_dot", {file("name.")}, unsafe_path_text},
                      HostileCase{"trailing_blank", {file("name ")}, unsafe_path_text},
                      HostileCase{"only_slash", {folder("/")}, unsafe_path_text},
                      HostileCase{"dot_folder", {folder("a/./")}, unsafe_path_text},
                      HostileCase{"link_to_parent", {link("etc", "../etc")}, unsafe_link_text},
                      HostileCase{"link_to_root", {link("etc", "/etc")}, unsafe_link_text},
                      HostileCase{"link_inner_parent", {link("a/etc", "b/../../etc")}, unsafe_link_text},
                      HostileCase{"blank_link", {link("etc", " \n ")}, unsafe_link_text},
                      HostileCase{"link_not_utf8", {link("etc", "\xFF\xFE")}, link_not_utf8_text}),
    kv_test::RowName{});

TEST_F(BuildZip, RefusesMoreThanFiftyThousandEntries) {
    std::vector<std::string> names;
    // The loop includes 50,000 itself, so there are 50,001 folder entries, the smallest count that
    // is refused.
    for (int i = 0; i <= 50'000; ++i) names.push_back("d" + std::to_string(i) + "/");
    write_folders_zip(zip, names);
    expect_refused_cleanly(unpack(), too_many_entries_text);
}

// The other side of the limit: exactly 50,000 entries pass. Repeated names still count towards it,
// though they make only one folder and one candidate.
TEST_F(BuildZip, AcceptsFiftyThousandEntries) {
    // One folder named again and again: the count is what is tested, not the disk.
    write_folders_zip(zip, std::vector<std::string>(50'000, "Game.app/"));
    EXPECT_EQ(unpack(), "Game.app") << "one bundle however often it is named";
}

TEST_F(BuildZip, RefusesADeclaredSizePastTheBudgetBeforeWriting) {
    // 64 and 37 bytes make 101, one past the budget of 100.
    write_zip(zip, {file("Game.exe", pe_stub), file("data.bin", std::string(37, 'x'))});
    expect_refused_cleanly(unpack({"Build"}, {.byte_budget = 100}), too_large_text);
}

TEST_F(BuildZip, RefusesDataLongerThanDeclared) {
    write_zip(zip, {file("Game.exe", pe_stub), file("data.bin", std::string(4096, 'x'))});
    // The entry now declares 16 bytes while its data unpacks to 4096. The declared sizes pass the
    // budget, so the refusal has to come from counting the bytes that are really read.
    patch_declared_size(zip, "data.bin", 16);
    expect_refused_cleanly(unpack(), longer_than_declared_text);
}

TEST_F(BuildZip, RefusesABadChecksum) {
    write_zip(zip, {file("Game.exe", pe_stub), file("data.bin", std::string(4096, 'x'))});
    // The sizes stay true, so the damage shows only when the checksum of the unpacked data is
    // compared. The value just has to differ from the real one.
    patch_crc(zip, "data.bin", 0x12345678);
    expect_refused_cleanly(unpack(), bad_checksum_text);
}

}  // namespace
}  // namespace kelvoranth::saves
