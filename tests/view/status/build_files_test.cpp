// The build folders' files kept between views: every answer is the reader's
// answer at the time of the view's look, whether the file is fresh (read on
// every look) or settled (kept until its status changes), and whether its
// folder is watched (kept until the watch tells of a change) or not.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// One look, as a view makes it: the view begins first.
std::optional<bool> quastel_flag(BuildFiles& files, const fs::path& build) {
    files.begin_view();
    const std::optional<records::RustInstall> record = files.rust_install(build);
    if (!record) return std::nullopt;
    return record->quastel;
}

struct ClockCase {
    const char* name;
    bool settled;
    BuildFiles::Watches watches;
};

class BuildFilesTest : public ::testing::TestWithParam<ClockCase> {
protected:
    ShiftedClock clock_{GetParam().settled ? hours(1) : hours(-1)};
    platform::ClockOverride shifted_{clock_};
    kelvoranth::testing::TempDir root;
    fs::path build = root.path() / "target" / "owner_game";
    BuildFiles files{GetParam().watches};

    std::optional<release::Record> release_record() {
        files.begin_view();
        return files.release_record(build);
    }
    std::optional<std::string> text_trimmed(const fs::path& file) {
        files.begin_view();
        return files.text_trimmed(file);
    }
    bool project_installed() {
        files.begin_view();
        return files.project_installed(build);
    }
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
    EXPECT_FALSE(project_installed());
}

TEST_P(BuildFilesTest, ReleaseRecordAndBuiltFromTextFollowTheirFiles) {
    fs::create_directories(build);
    release::Record first;
    first.tag = "v1";
    first.asset = "game.zip";
    ASSERT_TRUE(release::write_record_file(build, first));
    EXPECT_EQ(release_record(), first);
    release::Record second = first;
    second.tag = "v2";
    ASSERT_TRUE(release::write_record_file(build, second));
    EXPECT_EQ(release_record(), second);

    const fs::path built_from = build / "built-from.txt";
    EXPECT_EQ(text_trimmed(built_from), std::nullopt);
    write_text(built_from, "  abc\n");
    EXPECT_EQ(text_trimmed(built_from), "abc");
    replace_text(built_from, "  abd\n");
    EXPECT_EQ(text_trimmed(built_from), "abd");
}

TEST_P(BuildFilesTest, InstalledFollowsTheRecordAndItsProgram) {
    EXPECT_FALSE(project_installed());
    fs::create_directories(build);
    ASSERT_TRUE(records::write_rust_install(build, records::RustInstall{}));
    EXPECT_TRUE(project_installed());
    records::RustInstall named;
    named.executable = records::TextPath::from_text("bin/game").value();
    ASSERT_TRUE(records::write_rust_install(build, named));
    EXPECT_FALSE(project_installed());
    write_text(build / "bin" / "game", "x");
    EXPECT_TRUE(project_installed());
}

INSTANTIATE_TEST_SUITE_P(Clocks, BuildFilesTest,
                         ::testing::Values(ClockCase{"FreshFiles", false, BuildFiles::Watches::never},
                                           ClockCase{"SettledFiles", true, BuildFiles::Watches::never},
                                           ClockCase{"FreshFilesWatched", false, BuildFiles::Watches::where_possible},
                                           ClockCase{"SettledFilesWatched", true, BuildFiles::Watches::where_possible}),
                         [](const ::testing::TestParamInfo<ClockCase>& row) { return std::string(row.param.name); });

TEST(BuildFiles, ASettledFileIsReadOnceUntilItChanges) {
    const ShiftedClock clock(hours(1));
    const platform::ClockOverride ahead(clock);
    kelvoranth::testing::TempDir root;
    const fs::path build = root.path() / "owner_game";
    write_text(records::rust_install_path(build), "{}");
    BuildFiles files(BuildFiles::Watches::never);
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
    BuildFiles files(BuildFiles::Watches::never);
    // The record changed after the time the clock tells: a second write
    // within the same tick of the file system's clock could keep its times,
    // so nothing of it is kept.
    for (int look = 0; look < 3; ++look) EXPECT_TRUE(files.rust_install(build).has_value());
    EXPECT_EQ(files.reads(), 3U);
}

}  // namespace
// Under a watch a kept answer needs no look at the file at all, whatever its
// times say, until something changes in its folder or the path to it.
class WatchedBuildFiles : public ::testing::Test {
protected:
    // Behind: every file here counts as just changed, so only the watch can keep it.
    ShiftedClock clock_{hours(-1)};
    platform::ClockOverride behind_{clock_};
    kelvoranth::testing::TempDir root;
    fs::path target = root.path() / "ws" / "target";
    fs::path build = target / "owner_game";
    BuildFiles files;
    std::uint64_t reads_ = 0;

    void SetUp() override {
        write_text(records::rust_install_path(build), R"({"quastel":false})");
        ASSERT_EQ(quastel_flag(files, build), false);
        // The second look begins the watch.
        ASSERT_EQ(quastel_flag(files, build), false);
        const std::uint64_t reads = files.reads();
        // On a file system the system cannot watch every look reads again;
        // there is nothing more to show here.
        if (quastel_flag(files, build) == false && files.reads() != reads) GTEST_SKIP() << "no folder watch here";
        reads_ = reads;
    }
};

TEST_F(WatchedBuildFiles, AKeptAnswerHoldsWithoutALookUntilItsFolderChanges) {
    const std::uint64_t looks = files.looks();
    for (int view = 0; view < 3; ++view) EXPECT_EQ(quastel_flag(files, build), false);
    EXPECT_EQ(files.looks(), looks);
    EXPECT_EQ(files.reads(), reads_);
    // A missing release record is kept as missing too (from its second look on).
    for (int view = 0; view < 2; ++view) {
        files.begin_view();
        EXPECT_FALSE(files.release_record(build));
    }
    const std::uint64_t after_release = files.looks();
    files.begin_view();
    EXPECT_FALSE(files.release_record(build));
    EXPECT_EQ(files.looks(), after_release);

    // Another file of the folder changing also asks for a new look.
    write_text(build / "game.log", "started");
    EXPECT_EQ(quastel_flag(files, build), false);
    EXPECT_GT(files.looks(), after_release);
}

struct FolderChange {
    const char* name;
    std::function<void(const fs::path& target, const fs::path& build)> apply;
    std::optional<bool> quastel;  // what the record says afterwards; none: no record
};

class WatchedBuildFileChanges : public WatchedBuildFiles, public ::testing::WithParamInterface<FolderChange> {};

TEST_P(WatchedBuildFileChanges, TheNextViewAnswersWhatTheFileSaysNow) {
    GetParam().apply(target, build);
    EXPECT_EQ(quastel_flag(files, build), GetParam().quastel);
    // And the new answer is kept in turn.
    EXPECT_EQ(quastel_flag(files, build), GetParam().quastel);
}

void write_record(const fs::path& build, std::string_view text) { write_text(records::rust_install_path(build), text); }

INSTANTIATE_TEST_SUITE_P(
    Changes, WatchedBuildFileChanges,
    ::testing::Values(
        // Same size, written in place: only the watch can tell.
        FolderChange{"WrittenInPlace",
                     [](const fs::path&, const fs::path& b) { write_record(b, R"({"quastel":true} )"); }, true},
        FolderChange{"Replaced",
                     [](const fs::path&, const fs::path& b) {
                         replace_text(records::rust_install_path(b), R"({"quastel":true})");
                     },
                     true},
        FolderChange{"Removed", [](const fs::path&, const fs::path& b) { fs::remove(records::rust_install_path(b)); },
                     std::nullopt},
        FolderChange{"FolderRemovedAndMadeAgain",
                     [](const fs::path&, const fs::path& b) {
                         fs::remove_all(b);
                         write_record(b, R"({"quastel":true})");
                     },
                     true},
        FolderChange{"FolderMovedAway",
                     [](const fs::path& target, const fs::path& b) {
                         fs::rename(b, target / "kept_elsewhere");
                         write_record(b, R"({"quastel":true})");
                     },
                     true},
        // The watch follows the old folders; the path now leads to new ones.
        FolderChange{"ParentMovedAway",
                     [](const fs::path& target, const fs::path& b) {
                         fs::rename(target, target.parent_path() / "target.old");
                         write_record(b, R"({"quastel":true})");
                     },
                     true},
        FolderChange{"GrandparentMovedAway",
                     [](const fs::path& target, const fs::path& b) {
                         fs::rename(target.parent_path(), target.parent_path().parent_path() / "ws.old");
                         write_record(b, R"({"quastel":true})");
                     },
                     true},
        FolderChange{"GrandparentMovedAwayNothingInItsPlace",
                     [](const fs::path& target, const fs::path&) {
                         fs::rename(target.parent_path(), target.parent_path().parent_path() / "ws.old");
                     },
                     std::nullopt}),
    [](const ::testing::TestParamInfo<FolderChange>& row) { return std::string(row.param.name); });

class BuildFolderNames : public ::testing::TestWithParam<BuildFiles::Watches> {
protected:
    kelvoranth::testing::TempDir root;
    fs::path target = root.path() / "target";
    BuildFiles files{GetParam()};

    FolderNames names() {
        files.begin_view();
        return *files.folder_names(target);
    }
};

TEST_P(BuildFolderNames, EachViewListsTheFoldersThereNow) {
    EXPECT_EQ(names(), FolderNames{});
    fs::create_directories(target / "owner_game");
    EXPECT_EQ(names(), FolderNames{"owner_game"});
    EXPECT_EQ(names(), FolderNames{"owner_game"});
    fs::create_directories(target / "owner_other");
    write_text(target / "notes.txt", "not a build");
    EXPECT_EQ(names(), (FolderNames{"owner_game", "owner_other"}));
    fs::rename(target / "owner_other", target / "owner_third");
    EXPECT_EQ(names(), (FolderNames{"owner_game", "owner_third"}));
    fs::remove_all(target / "owner_game");
    EXPECT_EQ(names(), FolderNames{"owner_third"});
    // The folder itself replaced by another of the same name.
    fs::rename(target, root.path() / "target.old");
    fs::create_directories(target / "owner_new");
    EXPECT_EQ(names(), FolderNames{"owner_new"});
    fs::remove_all(target);
    EXPECT_EQ(names(), FolderNames{});
}

INSTANTIATE_TEST_SUITE_P(Watches, BuildFolderNames,
                         ::testing::Values(BuildFiles::Watches::never, BuildFiles::Watches::where_possible),
                         [](const ::testing::TestParamInfo<BuildFiles::Watches>& row) {
                             return std::string(row.param == BuildFiles::Watches::never ? "Looked" : "Watched");
                         });

}  // namespace kelvoranth::status
