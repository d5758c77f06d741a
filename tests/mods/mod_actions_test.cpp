// The mod actions through the act path against a temporary QUASTEL_HOME.
#include <gtest/gtest.h>

#include "actions/dispatch/dispatch_bench.h"
#include "mods/mods_folder.h"
#include "platform/env.h"
#include "support/file_text.h"

namespace kelvoranth::mods {
namespace {

namespace fs = std::filesystem;
using actions::testing_support::ActBench;
using kv_test::names_in;
using kv_test::read_text;
using kv_test::write_text;

// Sends mod actions as JSON text through the bench and compares the reply text: a JSON value on
// success, or "ERROR: " and a message on refusal. The fixture points QUASTEL_HOME at a folder
// below the bench's root, so the actions change real files, and the tests then look at the names
// and bytes left there. Paths are put between quotes without escaping, so a path used here must
// hold no quote or backslash.
std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

class ModActions : public ::testing::Test {
protected:
    // Members are built from top to bottom: home needs the bench's root, and both folder and the
    // override need home. Keep this order.
    ActBench bench;
    fs::path home = bench.bench().root() / "quastel-home";
    fs::path folder = home / "mods";
    platform::EnvOverride env{{{"QUASTEL_HOME", home.string()}}};

    std::string add(const fs::path& picked) { return bench.act(R"({"type":"mod_add","path":)" + quoted(picked) + "}"); }
    std::string set_on(std::string_view entry, bool on) {
        return bench.act(R"({"type":"mod_set_on","entry":")" + std::string(entry) + R"(","on":)" +
                         (on ? "true" : "false") + "}");
    }
    std::string remove(std::string_view entry) {
        return bench.act(R"({"type":"mod_remove","entry":")" + std::string(entry) + R"("})");
    }
};

TEST_F(ModActions, AddSwitchAndRemoveAMod) {
    const fs::path picked = bench.bench().root() / "downloads" / "Foo.DLL";
    write_text(picked, "library");
    EXPECT_EQ(add(picked), R"("Foo.DLL")");
    EXPECT_TRUE(bench.raised());
    EXPECT_EQ(read_text(folder / "Foo.DLL"), "library");

    EXPECT_EQ(set_on("Foo.DLL", false), "null");
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"Foo.DLL.off"}));
    // The switched-off file still holds the name: Foo.DLL.off blocks a second Foo.DLL although no
    // file of exactly that name is there.
    EXPECT_EQ(add(picked), "ERROR: A mod named Foo.DLL is already in the mods folder.");
    // An entry is the file's present name, so a mod that is off is addressed with its .off ending.
    EXPECT_EQ(set_on("Foo.DLL.off", true), "null");
    EXPECT_EQ(set_on("Foo.DLL", true), "null") << "already on";
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"Foo.DLL"}));
    EXPECT_EQ(remove("Foo.DLL"), "null");
    EXPECT_TRUE(names_in(folder).empty());
}

TEST_F(ModActions, RefusalsComeFromTheFolder) {
    write_text(folder / "a.dll", "on");
    write_text(folder / "a.dll.off", "off");
    write_text(bench.bench().root() / "escape.dll", "outside");
    const fs::path zip = bench.bench().root() / "mod.zip";
    write_text(zip, "zip");
    // A folder with a valid DLL name passes the name rule, so its refusal has to come from the
    // check that the source is a file.
    fs::create_directories(bench.bench().root() / "Picked.dll");
    (void)bench.raised();
    EXPECT_EQ(set_on("a.dll", false), "ERROR: a.dll is in the mods folder twice (on and off): remove one.");
    EXPECT_EQ(remove("../escape.dll"), "ERROR: ../escape.dll is not the name of a mod DLL.");
    EXPECT_EQ(set_on("sub/a.dll", false), "ERROR: sub/a.dll is not the name of a mod DLL.");
    EXPECT_EQ(remove(".."), "ERROR: .. is not the name of a mod DLL.");
    EXPECT_EQ(remove("gone.dll"), "ERROR: The mod gone.dll is not in the mods folder.");
    EXPECT_EQ(add(zip), "ERROR: mod.zip is not the name of a mod DLL.");
    EXPECT_EQ(add(bench.bench().root() / "Picked.dll"), "ERROR: Picked.dll is not a file.");
    EXPECT_FALSE(bench.raised()) << "a refusal changes nothing";
    // Both forms are still there: the refused switch neither renamed a.dll nor replaced a.dll.off.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"a.dll", "a.dll.off"}));
    EXPECT_EQ(read_text(bench.bench().root() / "escape.dll"), "outside");
}

TEST_F(ModActions, WithoutARuntimeHomeNothingIsTouched) {
    // Both variables have to go, because LOCALAPPDATA is the fallback for the runtime home when
    // QUASTEL_HOME gives none.
    const platform::EnvOverride none({{"QUASTEL_HOME", std::nullopt}, {"LOCALAPPDATA", std::nullopt}});
    const fs::path picked = bench.bench().root() / "Foo.dll";
    write_text(picked, "library");
    const std::string refusal = "ERROR: Mods are loaded on Windows only: this PC has no mods folder.";
    EXPECT_EQ(add(picked), refusal);
    EXPECT_EQ(set_on("Foo.dll", false), refusal);
    EXPECT_EQ(remove("Foo.dll"), refusal);
    EXPECT_EQ(bench.act(R"({"type":"open","what":"mods"})"), refusal);
    // The picked file was a valid mod, so an add that made the folder before looking for the
    // runtime home would show up here.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ModActions, OpenShowsTheSameFolders) {
    bench.record_opens();
    EXPECT_EQ(bench.act(R"({"type":"open","what":"mods"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"open","what":"backgrounds"})"), "null");
    // The paths are compared in the order of the two requests. Only the mods folder follows
    // QUASTEL_HOME; the backgrounds lie below the bench's local folder.
    EXPECT_EQ(bench.opened,
              (std::vector<std::string>{folder.string(),
                                        (bench.bench().root() / "local" / "Kelvoranth" / "backgrounds").string()}));
}

}  // namespace
}  // namespace kelvoranth::mods
