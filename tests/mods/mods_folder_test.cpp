// The mods folder of a temporary runtime home: where it is, what it lists,
// and adding, switching and removing real files.
#include "mods/mods_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::mods {
namespace {

namespace fs = std::filesystem;
using kelvoranth::testing::TempDir;
using kv_test::names_in;
using kv_test::read_text;
using kv_test::write_text;

// Runs the mods folder functions on real files below a temporary QUASTEL_HOME. The fixture asks
// mods_folder() for the place and creates it; put writes straight into that folder, while pick
// writes a source file outside it for add_mod. Tests make a change, then compare the returned
// value or error text with the names and bytes left on disk. Whether a mod is on is kept in its
// file name alone, by the .off ending. The constant done is the success value of the calls that
// return nothing.
const std::expected<void, std::string> done;

TEST(RuntimeHome, QuastelHomeThenLocalAppDataElseNone) {
    {
        const platform::EnvOverride env({{"QUASTEL_HOME", "/games/q"}, {"LOCALAPPDATA", "/local"}});
        EXPECT_EQ(runtime_home(), fs::path("/games/q"));
        EXPECT_EQ(mods_folder(), fs::path("/games/q/mods"));
    }
    {
        const platform::EnvOverride env({{"QUASTEL_HOME", ""}, {"LOCALAPPDATA", "/local"}});
        // The fallback appends quastel to LOCALAPPDATA, whereas QUASTEL_HOME is taken as it
        // stands: /games/q stays /games/q.
        EXPECT_EQ(runtime_home(), fs::path("/local/quastel"));
    }
    // No fallback to the user data home: the runtime looks in neither place.
    const platform::EnvOverride env(
        {{"QUASTEL_HOME", std::nullopt}, {"LOCALAPPDATA", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}});
    EXPECT_EQ(runtime_home(), std::nullopt);
    EXPECT_EQ(mods_folder(), std::nullopt);
}

class ModsFolder : public ::testing::Test {
protected:
    // The order of the members matters: the override needs the temporary path, and mods_folder()
    // below reads the variable that the override sets.
    TempDir temp;
    platform::EnvOverride env{{{"QUASTEL_HOME", temp.path().string()}}};
    // Dereferenced without a check because QUASTEL_HOME has just been set. The call gives a path
    // only; SetUp makes the folder.
    fs::path folder = *mods_folder();
    // Lies beside the mods folder, so picked sources do not turn up in its listings.
    fs::path picked = temp.path() / "picked";

    void SetUp() override { fs::create_directories(folder); }
    void put(const std::string& name, std::string_view bytes = "mod") { write_text(folder / name, bytes); }
    // Writes a source file and returns its full path, ready to be handed to add_mod.
    fs::path pick(const std::string& name, std::string_view bytes = "new mod") {
        write_text(picked / name, bytes);
        return picked / name;
    }
};

TEST_F(ModsFolder, ListsModsByNameWithTheOnRowFirst) {
    put("Foo.DLL", "12345");
    put("foo.dll.off");
    put("bar.dll.OFF", "1");
    put("readme.txt");
    put(".dll");
    // A folder and a link are left out even under a valid mod name, and the link is skipped
    // although it leads to a regular file.
    fs::create_directory(folder / "x.dll");
    fs::create_symlink(folder / "Foo.DLL", folder / "link.dll");
    // A row holds the mod's name, its file name, whether it is on, and its size in bytes: "12345"
    // gives 5 and the default "mod" gives 3. Foo.DLL and foo.dll differ in case and so are two
    // mods, with the capital sorted first.
    EXPECT_EQ(list_mods(folder), (std::vector<ModRow>{{"Foo.DLL", "Foo.DLL", true, 5},
                                                      {"bar.dll", "bar.dll.OFF", false, 1},
                                                      {"foo.dll", "foo.dll.off", false, 3}}));
}

TEST_F(ModsFolder, ListsBothFormsOfOneModOnFirst) {
    put("a.dll.off");
    put("a.dll");
    // Both rows carry the name a.dll, so the name cannot order them; the one that is on goes
    // first.
    EXPECT_EQ(list_mods(folder), (std::vector<ModRow>{{"a.dll", "a.dll", true, 3}, {"a.dll", "a.dll.off", false, 3}}));
}

TEST_F(ModsFolder, MissingFolderListsEmptyAndTheFirstAddMakesIt) {
    // Plain remove deletes a folder only when it is empty, which holds here because nothing was
    // put in.
    fs::remove(folder);
    EXPECT_TRUE(list_mods(folder).empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(add_mod(folder, pick("Foo.DLL", "library bytes")), "Foo.DLL");
    EXPECT_EQ(read_text(folder / "Foo.DLL"), "library bytes");
    EXPECT_EQ(list_mods(folder), (std::vector<ModRow>{{"Foo.DLL", "Foo.DLL", true, 13}}));
}

TEST_F(ModsFolder, AddKeepsTheFilesMode) {
    const fs::path source = pick("tool.dll");
    // A newly written file gets no execute bits, so 0750 can arrive in the copy only if the mode
    // is carried over.
    ASSERT_EQ(::chmod(source.c_str(), 0750), 0);
    ASSERT_TRUE(add_mod(folder, source));
    struct stat copied {};
    ASSERT_EQ(::stat((folder / "tool.dll").c_str(), &copied), 0);
    // st_mode also holds the file type, so the mask keeps just the nine permission bits.
    EXPECT_EQ(copied.st_mode & 0777, 0750u);
}

TEST_F(ModsFolder, AddRefusesWithoutTouchingTheFolder) {
    // The old mod is switched off, yet it has to block a new Mod.dll as well.
    put("Mod.dll.off", "old");
    put("Other.dll", "old");
    fs::create_directories(picked / "Picked.dll");
    struct Row {
        fs::path source;
        std::string expected;
    };
    // The whole list is built before the loop starts, so each pick has written its file before the
    // first add. The path "/" is a folder without a file name: its message starts with a space and
    // comes from the name rule, not from the check for a file.
    for (const Row& row : {
             Row{pick("Mod.dll"), "A mod named Mod.dll is already in the mods folder."},
             Row{pick("Other.dll"), "A mod named Other.dll is already in the mods folder."},
             Row{pick("mod.zip"), "mod.zip is not the name of a mod DLL."},
             Row{pick(".dll"), ".dll is not the name of a mod DLL."},
             Row{picked / "Missing.dll", "Missing.dll is not a file."},
             Row{picked / "Picked.dll", "Picked.dll is not a file."},
             Row{fs::path("/"), " is not the name of a mod DLL."},
         }) {
        SCOPED_TRACE(row.source.string());
        EXPECT_EQ(add_mod(folder, row.source), std::unexpected(row.expected));
    }
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"Mod.dll.off", "Other.dll"}));
    EXPECT_EQ(read_text(folder / "Other.dll"), "old");
}

TEST_F(ModsFolder, AddComparesNamesExactly) {
    // This file system keeps both: the lower-case name is another mod here.
    put("Foo.dll", "old");
    EXPECT_EQ(add_mod(folder, pick("foo.dll")), "foo.dll");
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"Foo.dll", "foo.dll"}));
}

TEST_F(ModsFolder, AddNeverWritesThroughALink) {
    const fs::path outside = temp.path() / "outside.txt";
    write_text(outside, "keep me");
    // The link's target does not exist. A check that follows links would find the name free, and a
    // copy through the link would then create the file gone.
    fs::create_symlink(temp.path() / "gone", folder / "Dangling.dll");
    EXPECT_FALSE(add_mod(folder, pick("Dangling.dll")));
    EXPECT_FALSE(fs::exists(temp.path() / "gone"));
    EXPECT_EQ(read_text(outside), "keep me");
}

TEST_F(ModsFolder, AddFailsWhenTheFolderCannotBeMade) {
    fs::remove(folder);
    // A regular file at the folder's path makes creating the folder fail. Only the start of the
    // message is compared, as the system's reason follows it.
    write_text(folder, "a file where the folder belongs");
    const std::expected<std::string, std::string> added = add_mod(folder, pick("a.dll"));
    ASSERT_FALSE(added);
    EXPECT_TRUE(added.error().starts_with("Could not make the mods folder: ")) << added.error();
}

TEST_F(ModsFolder, SwitchingOffAndOnRestoresTheNameExactly) {
    put("MyMod.DLL", "bytes");
    ASSERT_EQ(set_mod_enabled(folder, "MyMod.DLL", false), done);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"MyMod.DLL.off"}));
    EXPECT_EQ(list_mods(folder), (std::vector<ModRow>{{"MyMod.DLL", "MyMod.DLL.off", false, 5}}));
    // The entry must now be given with .off, since that is the file's name. Cutting the ending off
    // again brings back MyMod.DLL with its capitals.
    ASSERT_EQ(set_mod_enabled(folder, "MyMod.DLL.off", true), done);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"MyMod.DLL"}));
    EXPECT_EQ(read_text(folder / "MyMod.DLL"), "bytes");
}

TEST_F(ModsFolder, SwitchingToTheSameStateChangesNothing) {
    put("on.dll");
    put("off.dll.off");
    EXPECT_EQ(set_mod_enabled(folder, "on.dll", true), done);
    EXPECT_EQ(set_mod_enabled(folder, "off.dll.off", false), done);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"off.dll.off", "on.dll"}));
}

TEST_F(ModsFolder, SwitchNeverReplacesTheOtherForm) {
    // A POSIX rename silently replaces an existing file, so without the check for the other form
    // one of these two contents would be lost.
    put("a.dll", "on bytes");
    put("a.dll.off", "off bytes");
    const std::string twice = "a.dll is in the mods folder twice (on and off): remove one.";
    EXPECT_EQ(set_mod_enabled(folder, "a.dll", false), std::unexpected(twice));
    EXPECT_EQ(set_mod_enabled(folder, "a.dll.off", true), std::unexpected(twice));
    fs::remove(folder / "a.dll.off");
    // The same message is expected for a folder, so the check asks whether the name is taken and
    // not what kind of entry takes it.
    fs::create_directory(folder / "a.dll.off");
    EXPECT_EQ(set_mod_enabled(folder, "a.dll", false), std::unexpected(twice)) << "a folder counts too";
    EXPECT_EQ(read_text(folder / "a.dll"), "on bytes");
}

TEST_F(ModsFolder, RemoveDeletesTheEntry) {
    put("a.dll.off");
    put("b.dll");
    ASSERT_EQ(remove_mod(folder, "a.dll.off"), done);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"b.dll"}));
}

TEST_F(ModsFolder, EntriesOutsideTheFolderOrMissingAreRefused) {
    // This is the file that ../escape.dll reaches from the mods folder, so an entry joined to the
    // path without a check would delete it.
    write_text(temp.path() / "escape.dll", "outside");
    fs::create_directories(folder / "sub");
    put("sub/inner.dll");
    fs::create_directory(folder / "dir.dll");
    struct Row {
        std::string entry;
        std::string expected;
    };
    // Removing and switching must refuse with the same text. A missing gone.dll.off is reported
    // under the mod's name, gone.dll.
    for (const Row& row : {
             Row{"../escape.dll", "../escape.dll is not the name of a mod DLL."},
             Row{"sub/inner.dll", "sub/inner.dll is not the name of a mod DLL."},
             Row{"..", ".. is not the name of a mod DLL."},
             Row{"readme.txt", "readme.txt is not the name of a mod DLL."},
             Row{"gone.dll.off", "The mod gone.dll is not in the mods folder."},
             Row{"dir.dll", "The mod dir.dll is not in the mods folder."},
         }) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(remove_mod(folder, row.entry), std::unexpected(row.expected));
        // For gone.dll.off the wanted state equals the one in its name, but a missing file is
        // still an error and not a switch with nothing to do.
        EXPECT_EQ(set_mod_enabled(folder, row.entry, false), std::unexpected(row.expected));
    }
    EXPECT_EQ(read_text(temp.path() / "escape.dll"), "outside");
    EXPECT_TRUE(fs::exists(folder / "sub" / "inner.dll"));
}

TEST_F(ModsFolder, ChangesReportTheSystemsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    put("a.dll");
    // Without write permission on the folder its files can still be found, but entries can be
    // neither made, renamed nor removed. The calls thus get past their own checks and fail in the
    // system.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(remove_mod(folder, "a.dll"), std::unexpected(std::string("Could not remove a.dll: Permission denied")));
    EXPECT_EQ(set_mod_enabled(folder, "a.dll", false),
              std::unexpected(std::string("Could not rename a.dll: Permission denied")));
    EXPECT_EQ(add_mod(folder, pick("b.dll")), std::unexpected(std::string("Could not copy b.dll: Permission denied")));
    // Gives write permission back so that the temporary folder can be emptied. The checks above
    // are EXPECTs, which do not return early and skip this line.
    fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace
}  // namespace kelvoranth::mods
