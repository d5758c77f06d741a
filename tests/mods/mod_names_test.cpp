// Which names are mods, and which a mod may be added under.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mods/mods_folder.h"

namespace kelvoranth::mods {
namespace {

// Pins two rules on plain names, without touching the file system: mod_file_parts splits a file
// name into the mod's name and whether it is on, and check_mod_name gives back a name that a mod
// may be added under, or an error text. Each row of the table pairs a file name with its split,
// where nullopt means that the file is no mod.
struct PartsCase {
    std::string name;
    std::optional<ModFileParts> expected;
};

class ModFilePartsTable : public ::testing::TestWithParam<PartsCase> {};

TEST_P(ModFilePartsTable, SplitsNameAndState) {
    EXPECT_EQ(mod_file_parts(GetParam().name), GetParam().expected) << GetParam().name;
}

// Endings match in any case, and the mod's name keeps its spelling: x.Dll.off gives x.Dll,
// switched off.
INSTANTIATE_TEST_SUITE_P(
    Table, ModFilePartsTable,
    ::testing::Values(
        PartsCase{"a.dll", ModFileParts{"a.dll", true}}, PartsCase{"Foo.DLL", ModFileParts{"Foo.DLL", true}},
        PartsCase{"bar.dll.OFF", ModFileParts{"bar.dll", false}}, PartsCase{"x.Dll.off", ModFileParts{"x.Dll", false}},
        PartsCase{".dll", std::nullopt}, PartsCase{".dll.off", std::nullopt}, PartsCase{"a.off", std::nullopt},
        PartsCase{"mod.zip", std::nullopt}, PartsCase{"readme.txt", std::nullopt}, PartsCase{"", std::nullopt}));

// The rule is stricter than the split above: a switched-off name such as mod.dll.off is refused.
TEST(CheckModName, RefusesWhatIsNoSingleDllName) {
    for (const std::string name :
         {"", ".", "..", ".dll", ".DLL", "a/b.dll", "a\\b.dll", "c:x.dll", "mod.zip", "mod.dll.off", "mod"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(check_mod_name(name), std::unexpected(name + " is not the name of a mod DLL."));
    }
    EXPECT_EQ(check_mod_name("Foo.DLL"), "Foo.DLL");
    EXPECT_EQ(check_mod_name("a.dll"), "a.dll");
}

TEST(CopyFailedMessage, NamesFileAndError) {
    EXPECT_EQ(copy_failed_message("Foo.dll", "No space left on device"),
              "Could not copy Foo.dll: No space left on device");
}

}  // namespace
}  // namespace kelvoranth::mods
