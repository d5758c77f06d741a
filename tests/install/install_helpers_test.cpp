// The install job's helpers: whether the checks after a build look at the
// built program (by the install record and the program's Agility exports),
// the kept commit query, the download label, the missing-path test, the
// Tauri hint, the game files test and the logged line.
#include "install/install_helpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cargo_fixture.h"
#include "install/agility_exports.h"
#include "install/game_files.h"
#include "records/rust_install.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using cargo_testing::write_text;
using namespace std::string_literals;

// Both export names as a program's export name table holds them.
const std::string agility_exports = "MZ\x90\0\0D3D12SDKVersion\0D3D12SDKPath\0more"s;

// One row for the export check. The bytes hold zeros in the middle, so rows containing them are
// written with the s suffix: a plain literal turned into a string would end at its first zero, and
// the names behind it would never reach the file.
struct ExportsCase {
    std::string name;
    std::string bytes;
    bool exports = false;
};

class ProgramExportsAgilityVersion : public ::testing::TestWithParam<ExportsCase> {};

// The check takes a path, not bytes, so each row is first written out as a real file in its own
// temporary folder.
TEST_P(ProgramExportsAgilityVersion, NeedsBothNamesEachEndedByAZeroByte) {
    testing::TempDir dir;
    write_text(dir.path() / "game", GetParam().bytes);
    EXPECT_EQ(program_exports_agility_version(dir.path() / "game"), GetParam().exports);
}

// The near misses carry the rule. A name one letter short does not count, and neither does
// "D3D12SDKVersions": it contains the whole version name, but an "s" follows where the zero byte
// must be, so a plain substring search would wrongly say yes. The order of the names and bytes
// that are not text around them make no difference.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramExportsAgilityVersion,
    ::testing::Values(ExportsCase{"both_names", agility_exports, true},
                      ExportsCase{"both_names_path_first", "\0D3D12SDKPath\0\xFF\xFE D3D12SDKVersion\0"s, true},
                      ExportsCase{"only_the_version", "MZ D3D12SDKVersion\0 D3D12SDKPat\0"s, false},
                      ExportsCase{"only_the_path", "MZ D3D12SDKPath\0 D3D12SDKVersio\0"s, false},
                      ExportsCase{"version_without_its_zero_byte", "D3D12SDKVersions\0D3D12SDKPath\0"s, false},
                      ExportsCase{"empty_file", "", false}),
    kv_test::RowName{});

// A missing file and a folder both answer false, so a caller gets a plain no rather than an error.
TEST(ProgramExportsAgilityVersionFiles, WhatCannotBeReadExportsNothing) {
    testing::TempDir dir;
    EXPECT_FALSE(program_exports_agility_version(dir.path() / "missing"));
    EXPECT_FALSE(program_exports_agility_version(dir.path()));
}

struct KeepCase {
    std::string name;
    std::optional<std::string> archive_exe;
    // None writes no record file at all, which is a different case from a file whose text is
    // damaged.
    std::optional<std::string> record;  // the text of torvelin-rust.json
    // Chooses the program's bytes: both export names, or a plain program without them.
    bool exports = false;
    bool kept = false;
};

class KeepDirIfProgramFound : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepDirIfProgramFound, KeepsTheRuntimesProgramOrOneThatLoadsAgility) {
    const KeepCase& row = GetParam();
    testing::TempDir dir;
    const fs::path build_folder = dir.path() / "target";
    const fs::path program = build_folder / "release" / "game";
    write_text(program, row.exports ? agility_exports : "MZ plain program");
    if (row.record) write_text(records::rust_install_path(build_folder), *row.record);
    records::Project project;
    if (row.archive_exe) project.archive_exe = *records::TextPath::from_text(*row.archive_exe);

    const std::optional<fs::path> kept = keep_dir_if_program_found(program, project, build_folder);
    // What comes back is the program's own path, not its folder. The runtime record names
    // release/quastel while the program here is release/game, so the record's executable does not
    // change the answer.
    EXPECT_EQ(kept, row.kept ? std::optional<fs::path>(program) : std::nullopt);
}

constexpr std::string_view runtime_record = R"({"executable":"release/quastel","quastel":true})";
constexpr std::string_view standalone_record = R"({"executable":"release/game","quastel":false})";

// Without an archive program the record decides: quastel true, a missing record or an unreadable
// one keeps the program, while quastel false leaves it to the exports. An archive program named
// quastel.exe, in any letter case, still follows the record. With any other archive name the
// record is ignored, so game.exe with a runtime record is kept only when the exports are there.
INSTANTIATE_TEST_SUITE_P(
    Projects, KeepDirIfProgramFound,
    ::testing::Values(
        KeepCase{"damaged_record_kept_without_exports", std::nullopt, "{\"quastel\":", false, true},
        KeepCase{"no_record_kept", std::nullopt, std::nullopt, false, true},
        KeepCase{"runtime_record_kept", std::nullopt, std::string(runtime_record), false, true},
        KeepCase{"standalone_without_exports", std::nullopt, std::string(standalone_record), false, false},
        KeepCase{"standalone_loading_agility", std::nullopt, std::string(standalone_record), true, true},
        KeepCase{"runtime_archive_in_any_case", "Quastel.EXE", std::string(runtime_record), false, true},
        KeepCase{"runtime_archive_standalone_record", "quastel.exe", std::string(standalone_record), false, false},
        KeepCase{"other_archive_ignores_the_record", "game.exe", std::string(runtime_record), false, false},
        KeepCase{"other_archive_loading_agility", "game.exe", std::string(runtime_record), true, true}),
    kv_test::RowName{});

TEST(KeepDirIfProgramFoundWithoutProgram, KeepsNothing) {
    testing::TempDir dir;
    EXPECT_FALSE(keep_dir_if_program_found(std::nullopt, records::Project{}, dir.path()));
}

// No code stands for a run ended by a signal. The error text is always filled, so a run with code
// 0 that is kept also shows that warnings do not count as failure.
platform::CapturedRun run_with(std::optional<int> code, std::string output) {
    platform::CapturedRun run;
    run.exit.code = code;
    if (!code) run.exit.signal = 9;
    run.output = std::move(output);
    run.error = "warning: something";
    return run;
}

// The kept output still has its line end; trimming is left to the next step. No run at all gives
// nothing, like a failed one.
TEST(KeepOutputIfSuccess, KeepsOnlyARunThatEndedWithCodeZero) {
    const auto kept = keep_output_if_success(run_with(0, "abc\n"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->output, "abc\n");
    EXPECT_FALSE(keep_output_if_success(run_with(1, "0123456789abcdef\n")));
    EXPECT_FALSE(keep_output_if_success(run_with(std::nullopt, "0123456789abcdef\n")));
    EXPECT_FALSE(keep_output_if_success(std::nullopt));
}

TEST(InstallClosureC, IsTheOutputDecodedAndTrimmed) {
    EXPECT_EQ(install_closure_c(run_with(0, "3f2a9c0d1e\r\n")), "3f2a9c0d1e");
    // The first three bytes are one wide Unicode space, so trimming goes beyond ASCII blanks. The
    // stray FF byte is not valid UTF-8 and becomes the replacement character, EF BF BD.
    EXPECT_EQ(install_closure_c(run_with(0, "\xE3\x80\x80 ab\xFF \n")), "ab\xEF\xBF\xBD");
}

TEST(InstallStepClosure, IsTheFirstTwelveCharacters) {
    EXPECT_EQ(install_step_closure("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"), "9f86d081884c");
    EXPECT_EQ(install_step_closure("abc"), "abc");
    // Thirteen two-byte letters go in and twelve come out, 24 bytes in all. Counting bytes instead
    // would leave only six letters.
    EXPECT_EQ(install_step_closure("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                   "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")
        << "never cut inside a character";
}

// A link counts as missing when its target is, although the link itself exists. A path below a
// regular file is missing too, not an error.
TEST(PathMissing, FollowsLinks) {
    testing::TempDir dir;
    write_text(dir.path() / "dist" / "index.html", "<html>");
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    EXPECT_FALSE(path_missing(dir.path() / "dist"));
    EXPECT_FALSE(path_missing(dir.path() / "dist" / "index.html"));
    EXPECT_TRUE(path_missing(dir.path() / "absent"));
    EXPECT_TRUE(path_missing(dir.path() / "dangling"));
    EXPECT_TRUE(path_missing(dir.path() / "dist" / "index.html" / "below"));
}

TEST(TauriAppHint, NamesTheFolderWithForwardSlashes) {
    EXPECT_EQ(tauri_app_hint("..\\dist"),
              "it is a Tauri app whose web front end (../dist) is built with npm by `tauri build`, which the launcher "
              "does not run");
    // Backslashes are swapped one for one: the two in a row here become two slashes and are not
    // merged.
    EXPECT_EQ(tauri_app_hint("web\\\\out/x"),
              "it is a Tauri app whose web front end (web//out/x) is built with npm by `tauri build`, which the "
              "launcher does not run");
}

TEST(GameFilesPresent, NeedsEveryRequiredFile) {
    testing::TempDir dir;
    for (const std::string_view name : required_game_files) write_text(dir.path() / name, "x");
    EXPECT_TRUE(game_files_present(dir.path()));
    // One absent file out of the full set is enough to turn the answer to no.
    fs::remove(dir.path() / "shaders.rpf");
    EXPECT_FALSE(game_files_present(dir.path()));
}

// Lines are added at the end in call order, and the second call leaves the first line in place.
// The log is read through the job's lock.
TEST(JobLockClosure, AppendsTheLineToTheJobsLog) {
    const jobs::SharedJob job = jobs::make_job();
    job_lock_closure(job, "maker/game has no GitHub release.");
    job_lock_closure(job, "Its release v2 has no download for this PC.");
    EXPECT_EQ((*job->lock())->log, (std::vector<std::string>{"maker/game has no GitHub release.",
                                                             "Its release v2 has no download for this PC."}));
}

}  // namespace
}  // namespace kelvoranth::install
