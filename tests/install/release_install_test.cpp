// One downloaded file installed by its kind into a real build folder: a
// program copied beside the files already there, a ZIP unpacked in place
// of the old release folder (and the way back after a swap cut short), the
// ZIP of source a link may give, and the setups, which need the elevated
// runner this system does not have.
#include "install/release_install.h"

#include <gtest/gtest.h>

#include <string>

#include "records/rust_install.h"
#include "saves/build_zip.h"
#include "saves/zip_writer.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using release::InstallKind;
using saves::testing::pe_stub;
using saves::testing::read_bytes;
using saves::testing::write_bytes;

// Calls install_download without the job around it. The result has three meanings: true for a
// program installed and recorded, false for source left unpacked for the job to build, and an
// error sentence for a failure.
class DownloadInstall : public ::testing::Test {
protected:
    DownloadInstall() { project_.name = "Game", project_.repo = "owner/game"; }

    // Each call is a first install into the same build folder, so a test that calls it twice sees
    // what the first call left there.
    std::expected<bool, std::string> install(const DownloadedFile& download) {
        const InstallTarget target{
            .job = *job_, .changed = changed_, .project = project_, .is_update = false, .build_folder = build()};
        return install_download(target, download);
    }
    // The fixture does not create this folder. Tests that need something installed beforehand make
    // it themselves, and the others show that the install creates what it needs.
    [[nodiscard]] fs::path build() const { return dir_.path() / "target" / "owner_game"; }
    [[nodiscard]] fs::path app() const { return release_folder_of(build()); }
    // Downloads lie directly in the temporary folder, outside build(), so checks on the build
    // folder never meet the input file.
    [[nodiscard]] fs::path file(std::string_view name) const { return dir_.path() / name; }
    [[nodiscard]] std::vector<std::string> log() const { return (*job_->lock())->log.copy_from(); }

    testing::TempDir dir_;
    jobs::SharedJob job_ = jobs::make_job();
    jobs::ChangeSignal changed_;
    records::Project project_;
};

TEST_F(DownloadInstall, AProgramIsCopiedBesideTheFilesAlreadyThere) {
    write_bytes(file("Game.exe"), pe_stub);
    // One file the download does not mention and one it has to overwrite. A program comes without
    // a list of its files, so the folder around it is left in place, unlike with a ZIP.
    fs::create_directories(app());
    write_bytes(app() / "settings.ini", "kept");
    write_bytes(app() / "Game.exe", "older");

    const auto installed =
        install({.file = file("Game.exe"), .asset_name = "Game.exe", .kind = InstallKind::program, .tag = ""});
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_TRUE(*installed);
    EXPECT_EQ(read_bytes(app() / "Game.exe"), pe_stub);
    // The whole set of permissions is compared: 0755 lets the owner write and everybody read and
    // run. Copying over the older file must not leave it with that file's permissions.
    EXPECT_EQ(fs::status(app() / "Game.exe").permissions(), fs::perms(0755))
        << "a download is no program until it may run";
    EXPECT_EQ(read_bytes(app() / "settings.ini"), "kept");
    EXPECT_EQ(records::read_rust_install(build())->executable->text(), "from-release/app/Game.exe");
    // An empty tag is recorded as it is.
    EXPECT_EQ(read_bytes(build() / "built-from.txt"), "");
}

TEST_F(DownloadInstall, TheRuntimesOwnProgramIsMarkedByItsStem) {
    write_bytes(file("QUASTEL.exe"), pe_stub);
    // The bytes are the same pe_stub as for Game.exe, so the name without its extension is what
    // sets the mark.
    ASSERT_TRUE(install({.file = file("QUASTEL.exe"), .asset_name = "QUASTEL.exe", .kind = InstallKind::program}));
    EXPECT_TRUE(records::read_rust_install(build())->quastel);
}

TEST_F(DownloadInstall, AZipReplacesTheOldReleaseFolder) {
    saves::testing::write_zip(file("Game.zip"), {saves::testing::file("bin/Game.exe", pe_stub)});
    fs::create_directories(app());
    // A file the new ZIP does not have. If the ZIP were unpacked over the old folder, it would
    // stay and mix two releases.
    write_bytes(app() / "stale.dll", "from the last release");

    const auto installed =
        install({.file = file("Game.zip"), .asset_name = "Game.zip", .kind = InstallKind::zip, .tag = "v3"});
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_FALSE(fs::exists(app() / "stale.dll"));
    // The folder inside the ZIP is kept, so bin/Game.exe is recorded below from-release/app with
    // its bin.
    EXPECT_EQ(records::read_rust_install(build())->executable->text(), "from-release/app/bin/Game.exe");
    EXPECT_EQ(read_bytes(build() / "built-from.txt"), "v3");
    EXPECT_TRUE(fs::exists(build() / "build-activity.json"));
}

// A job killed between the two renames of a swap left the installed build
// aside as "app-old": the next install puts it back before anything else, so
// a failing one still leaves it installed.
TEST_F(DownloadInstall, ABuildLeftAsideByAnInterruptedSwapIsPutBack) {
    // The state after the first rename: the old build is at app-old and there is no app folder.
    // The name has to be the one the install itself uses, or there would be nothing to put back.
    const fs::path aside = build() / "from-release" / "app-old";
    fs::create_directories(aside);
    write_bytes(aside / "Game.exe", "the installed program");
    // The archive fails on purpose. Had it succeeded, the new build would hide whether the old one
    // was ever put back.
    write_bytes(file("bad.zip"), "not an archive");

    const auto installed = install({.file = file("bad.zip"), .asset_name = "bad.zip", .kind = InstallKind::zip});
    ASSERT_FALSE(installed);
    EXPECT_EQ(read_bytes(app() / "Game.exe"), "the installed program");
    EXPECT_FALSE(fs::exists(aside));
    // A failed unpacking also has to clear its own folder, so that the next install does not start
    // among its remains.
    EXPECT_FALSE(fs::exists(unpacked_folder_of(build())));
}

TEST_F(DownloadInstall, AZipOfSourceFailsForAReleaseAndIsLeftToTheJobForALink) {
    saves::testing::write_zip(file("src.zip"), {saves::testing::file("Cargo.toml", "[package]\n"),
                                                saves::testing::file("src/main.rs", "fn main() {}\n")});
    // Without a source the download counts as a release's asset, and a release is expected to hold
    // something ready to install.
    const auto from_release = install({.file = file("src.zip"), .asset_name = "src.zip", .kind = InstallKind::zip});
    ASSERT_FALSE(from_release);
    EXPECT_EQ(from_release.error(), "src.zip holds source, not a program, so there is nothing ready to install.");
    // This also clears the way for the second half of the test: the files found there later must
    // come from the link's install.
    EXPECT_FALSE(fs::exists(unpacked_folder_of(build())));

    const release::Source source{.link = "https://builds.example.test/src.zip",
                                 .host = "builds.example.test",
                                 .file = "src.zip",
                                 .key = std::nullopt,
                                 .sha256 = std::nullopt};
    const auto from_link =
        install({.file = file("src.zip"), .asset_name = "src.zip", .kind = InstallKind::zip, .source = source});
    ASSERT_TRUE(from_link) << from_link.error();
    // False is a success with nothing installed yet. A caller that looked only for an error would
    // take the project for installed.
    EXPECT_FALSE(*from_link);
    EXPECT_TRUE(fs::exists(unpacked_folder_of(build()) / "Cargo.toml"))
        << "the job looks for source among the unpacked files";
    EXPECT_FALSE(fs::exists(app())) << "no ready-made build was replaced";
    EXPECT_FALSE(fs::exists(build() / "release.json"));
    EXPECT_FALSE(fs::exists(build() / "torvelin-rust.json"));
}

TEST_F(DownloadInstall, AnUnsafeZipFailsAndRecordsNothing) {
    saves::testing::write_zip(file("bad.zip"), {saves::testing::file("../x.exe", pe_stub)});
    const auto installed = install({.file = file("bad.zip"), .asset_name = "bad.zip", .kind = InstallKind::zip});
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), saves::unsafe_path_text);
    EXPECT_FALSE(fs::exists(build() / "release.json"));
    // One level above the app folder is from-release, which is where an entry named ../x.exe would
    // land if it were followed from there.
    EXPECT_FALSE(fs::exists(dir_.path() / "target" / "owner_game" / "from-release" / "x.exe"));
}

// The kind and the bytes together decide what happens. For a setup the text inside the file tells
// NSIS from Inno Setup, while an msi is known by its kind alone.
struct SetupCase {
    std::string name;
    InstallKind kind;
    std::string bytes;
    std::string expected;
};

// Adds a row to the fixture above, so each kind of setup meets an empty build folder.
class SetupInstall : public DownloadInstall, public ::testing::WithParamInterface<SetupCase> {};

// Setups run elevated, which this system cannot do: the install fails with
// that sentence and nothing is recorded; a setup of no known kind is never run.
TEST_P(SetupInstall, FailsWithoutRecordingAnything) {
    const SetupCase& row = GetParam();
    // The name is Setup.exe for each row, even for the msi, so it cannot be what tells the kinds
    // apart.
    write_bytes(file("Setup.exe"), row.bytes);
    // The address is there for the unknown setup, whose sentence tells the user where to download
    // it.
    const auto installed = install({.file = file("Setup.exe"),
                                    .asset_name = "Setup.exe",
                                    .address = "https://github.test/owner/game/releases",
                                    .kind = row.kind});
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), row.expected);
    // None of the three records may appear, since each would make the project look installed.
    EXPECT_FALSE(fs::exists(build() / "release.json"));
    EXPECT_FALSE(fs::exists(build() / "torvelin-rust.json"));
    EXPECT_FALSE(fs::exists(build() / "built-from.txt"));
}

// The first three rows get as far as the runner and fail with its sentence. The last is a bare
// pe_stub with neither marker, so it is refused before the runner is asked, and its sentence
// differs for that reason.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SetupInstall,
    ::testing::Values(SetupCase{"nsis", InstallKind::setup, pe_stub + "Nullsoft", "not available on this system"},
                      SetupCase{"inno", InstallKind::setup, pe_stub + "Inno Setup", "not available on this system"},
                      SetupCase{"msi", InstallKind::msi, "an msi package", "not available on this system"},
                      SetupCase{"unknown", InstallKind::setup, pe_stub,
                                "Setup.exe is not a setup the launcher can run quietly (NSIS or Inno Setup). Download "
                                "and run it yourself from https://github.test/owner/game/releases."}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
