// The build folders' files kept between views: every answer is the reader's
// answer at the time of the look, whether the file is fresh (read on every
// look) or settled (kept until its status changes).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "records/release.h"
#include "records/rust_install.h"
#include "support/shifted_clock.h"
#include "support/temp_dir.h"
#include "view/status/build_files.h"

namespace kelvoranth::status {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

using kelvoranth::testing::ShiftedClock;

void write_text(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Through a temporary file and a rename, as the launcher writes its records:
// the file gets a new identity whatever its size and times.
void replace_text(const fs::path& file, std::string_view text) {
    const fs::path temporary = file.parent_path() / (file.filename().string() + ".new");
    write_text(temporary, text);
    fs::rename(temporary, file);
}

std::optional<bool> quastel_flag(BuildFiles& files, const fs::path& build) {
    const std::optional<records::RustInstall> record = files.rust_install(build);
    if (!record) return std::nullopt;
    return record->quastel;
}

struct ClockCase {
    const char* name;
    bool settled;
};

class BuildFilesTest : public ::testing::TestWithParam<ClockCase> {
protected:
    ShiftedClock clock_{GetParam().settled ? hours(1) : hours(-1)};
    platform::ClockOverride shifted_{clock_};
    kelvoranth::testing::TempDir root;
    fs::path build = root.path() / "target" / "owner_game";
    BuildFiles files;
};

TEST_P(BuildFilesTest, EveryLookAnswersWhatTheFileSaysNow) {
    const fs::path record = records::rust_install_path(build);
    EXPECT_EQ(quastel_flag(files, build), std::nullopt);

    write_text(record, R"({"quastel":false})");
    EXPECT_EQ(quastel_flag(files, build), false);
    // A new record of another size, written in place.
    write_text(record, R"({"quastel":true})");
    EXPECT_EQ(quastel_flag(files, build), true);
    write_text(record, R"({"quastel" : false})");
    EXPECT_EQ(quastel_flag(files, build), false);
    // The same size through a rename.
    replace_text(record, R"({"quastel" : true })");
    EXPECT_EQ(quastel_flag(files, build), true);
    // Broken, then gone.
    replace_text(record, "{");
    EXPECT_EQ(quastel_flag(files, build), std::nullopt);
    fs::remove(record);
    EXPECT_EQ(quastel_flag(files, build), std::nullopt);
    EXPECT_FALSE(files.project_installed(build));
}

TEST_P(BuildFilesTest, ReleaseRecordAndBuiltFromTextFollowTheirFiles) {
    fs::create_directories(build);
    release::Record first;
    first.tag = "v1";
    first.asset = "game.zip";
    ASSERT_TRUE(release::write_record_file(build, first));
    EXPECT_EQ(files.release_record(build), first);
    release::Record second = first;
    second.tag = "v2";
    ASSERT_TRUE(release::write_record_file(build, second));
    EXPECT_EQ(files.release_record(build), second);

    const fs::path built_from = build / "built-from.txt";
    EXPECT_EQ(files.text_trimmed(built_from), std::nullopt);
    write_text(built_from, "  abc\n");
    EXPECT_EQ(files.text_trimmed(built_from), "abc");
    replace_text(built_from, "  abd\n");
    EXPECT_EQ(files.text_trimmed(built_from), "abd");
}

TEST_P(BuildFilesTest, InstalledFollowsTheRecordAndItsProgram) {
    EXPECT_FALSE(files.project_installed(build));
    fs::create_directories(build);
    ASSERT_TRUE(records::write_rust_install(build, records::RustInstall{}));
    EXPECT_TRUE(files.project_installed(build));
    records::RustInstall named;
    named.executable = records::TextPath::from_text("bin/game").value();
    ASSERT_TRUE(records::write_rust_install(build, named));
    EXPECT_FALSE(files.project_installed(build));
    write_text(build / "bin" / "game", "x");
    EXPECT_TRUE(files.project_installed(build));
}

INSTANTIATE_TEST_SUITE_P(Clocks, BuildFilesTest,
                         ::testing::Values(ClockCase{"FreshFiles", false}, ClockCase{"SettledFiles", true}),
                         [](const ::testing::TestParamInfo<ClockCase>& row) { return std::string(row.param.name); });

TEST(BuildFiles, ASettledFileIsReadOnceUntilItChanges) {
    const ShiftedClock clock(hours(1));
    const platform::ClockOverride ahead(clock);
    kelvoranth::testing::TempDir root;
    const fs::path build = root.path() / "owner_game";
    write_text(records::rust_install_path(build), "{}");
    BuildFiles files;
    for (int look = 0; look < 3; ++look) EXPECT_TRUE(files.rust_install(build).has_value());
    EXPECT_EQ(files.reads(), 1U);
    replace_text(records::rust_install_path(build), R"({"quastel":true})");
    EXPECT_EQ(quastel_flag(files, build), true);
    EXPECT_EQ(files.reads(), 2U);
    // A missing file needs no read at all.
    EXPECT_FALSE(files.release_record(build).has_value());
    EXPECT_EQ(files.reads(), 2U);
}

TEST(BuildFiles, AFileJustChangedIsReadOnEveryLook) {
    const ShiftedClock clock(hours(-1));
    const platform::ClockOverride behind(clock);
    kelvoranth::testing::TempDir root;
    const fs::path build = root.path() / "owner_game";
    write_text(records::rust_install_path(build), "{}");
    BuildFiles files;
    // The record changed after the time the clock tells: a second write
    // within the same tick of the file system's clock could keep its times,
    // so nothing of it is kept.
    for (int look = 0; look < 3; ++look) EXPECT_TRUE(files.rust_install(build).has_value());
    EXPECT_EQ(files.reads(), 3U);
}

}  // namespace
}  // namespace kelvoranth::status
