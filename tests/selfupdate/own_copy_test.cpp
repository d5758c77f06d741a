// Whose copy the running launcher is: the player's (a build folder, an
// install under the home) updates itself; one in a folder the player cannot
// write, or one the package manager lists as its own, is updated there.
#include <gtest/gtest.h>

#include "selfupdate/own_copy.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::selfupdate {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view releases = "https://github.com/corvulan/kelvoranth/releases";

struct CopyCase {
    std::string_view name;
    bool writable;
    std::optional<std::string> package_list;  // none: no package installed the launcher
    bool kept_elsewhere;
};

class OwnCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(OwnCopy, IsThePlayersToUpdateOnlyInAWritableFolderNoPackageLists) {
    const CopyCase& row = GetParam();
    kelvoranth::testing::TempDir temp;
    const fs::path program = "/usr/lib/kelvoranth/kelvoranth";
    CopyFacts facts;
    facts.folder_writable = [&](const fs::path& folder) {
        EXPECT_EQ(folder, program.parent_path());
        return row.writable;
    };
    facts.package_files = temp.path() / "kelvoranth.list";
    if (row.package_list) kv_test::write_text(facts.package_files, *row.package_list);

    const std::optional<std::string> sentence = kept_elsewhere(program, releases, facts);
    if (!row.kept_elsewhere) {
        EXPECT_EQ(sentence, std::nullopt);
        return;
    }
    EXPECT_EQ(sentence,
              "This copy of Kelvoranth is kept up to date by the system's package manager or the installer "
              "it came from, not by the launcher: update it there, or download the new version from "
              "https://github.com/corvulan/kelvoranth/releases.");
}

INSTANTIATE_TEST_SUITE_P(
    Copies, OwnCopy,
    ::testing::Values(
        CopyCase{"PlayersOwnFolder", true, std::nullopt, false},
        CopyCase{"FolderThePlayerCannotWrite", false, std::nullopt, true},
        CopyCase{"InstalledByThePackageManager", true,
                 "/.\n/usr\n/usr/lib/kelvoranth\n/usr/lib/kelvoranth/kelvoranth\n/usr/bin/kelvoranth\n", true},
        CopyCase{"PackageOfAnotherCopy", true, "/opt/kelvoranth/kelvoranth\n/usr/lib/kelvoranth\n", false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::selfupdate
