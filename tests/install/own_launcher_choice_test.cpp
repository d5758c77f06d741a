// What counts as a project's own launcher: names, the release asset chosen,
// the label, the record's exact bytes and strict reading, and the walk over
// a real build folder (depth order, path order, the build tool's folders,
// links, the game's own program).
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "install/own_launcher_choice.h"
#include "install/own_launcher_record.h"
#include "saves/zip_writer.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using saves::testing::read_bytes;

// Covers a project's own launcher from recognising its name to finding its program in a build
// folder. Names, release assets and labels are checked as plain text through tables, while records
// and the folder walk use real files in a fresh temporary folder. The two meet in
// own-launcher.json: the record tests fix its bytes and its reading, and the walk tests write it
// by hand to steer the search. The search tries the recorded program first and otherwise walks the
// folder. This helper creates parent folders as well, so one call can place a file at any depth.
void put(const fs::path& file, std::string_view bytes = "MZ") {
    fs::create_directories(file.parent_path());
    saves::testing::write_bytes(file, bytes);
}

struct NameRow {
    const char* name;
    bool launcher;
};
class OwnLauncherName : public ::testing::TestWithParam<NameRow> {};

// The word "launcher" is looked for in any case and anywhere in the name, and the extension plays
// no part here: "LAUNCHER.ZIP" passes.
TEST_P(OwnLauncherName, NeedsTheWordAndNoneOfTheHelperWords) {
    EXPECT_EQ(is_own_launcher_name(GetParam().name), GetParam().launcher);
}

// Apart from "game.exe", the refused names all contain the wanted word, so it is the second word,
// such as "Setup" or "Crashpad", that rules them out.
INSTANTIATE_TEST_SUITE_P(
    Names, OwnLauncherName,
    ::testing::Values(NameRow{"ProjLauncher.exe", true}, NameRow{"LAUNCHER.ZIP", true}, NameRow{"game.exe", false},
                      NameRow{"ProjLauncherSetup.exe", false}, NameRow{"launcher_updater.exe", false},
                      NameRow{"LauncherInstaller.exe", false}, NameRow{"launcher-crashpad.exe", false},
                      NameRow{"LauncherHelper.exe", false}),
    kv_test::RowName{});

// Size and the last field are the same for each asset and the link follows from the name, so only
// names and their order can decide the choice.
std::vector<releases::ReleaseAsset> assets_named(std::initializer_list<const char*> names) {
    std::vector<releases::ReleaseAsset> assets;
    for (const char* name : names) assets.push_back({name, std::string("https://github.test/") + name, 1, {}});
    return assets;
}

// An empty pass_over excludes no asset, and an empty chosen means that no asset may be picked.
struct AssetRow {
    const char* name;
    std::vector<releases::ReleaseAsset> assets;
    std::optional<std::string> pass_over;
    std::optional<std::string> chosen;
};
class OwnLauncherAsset : public ::testing::TestWithParam<AssetRow> {};

TEST_P(OwnLauncherAsset, TakesTheFirstProgramElseTheFirstArchive) {
    const AssetRow& row = GetParam();
    // The view points into the row's own string, which outlives the call.
    const std::optional<std::string_view> pass_over =
        row.pass_over ? std::optional<std::string_view>(*row.pass_over) : std::nullopt;
    const auto chosen = pick_own_launcher_asset(row.assets, pass_over);
    // The name is wrapped in an optional so that "nothing picked" can be compared with the row
    // directly.
    EXPECT_EQ(chosen ? std::optional(chosen->name) : std::nullopt, row.chosen);
}

// A program wins over an archive listed before it, and among programs the release's order decides:
// "BLauncher.EXE" beats "ALauncher.exe". In the helpers row, the arm64, msi and linux names do
// carry the launcher word and are refused for their system or file type. pass_over must match in
// case too, so "gamelauncher.zip" does not exclude "GameLauncher.zip".
INSTANTIATE_TEST_SUITE_P(
    Assets, OwnLauncherAsset,
    ::testing::Values(
        AssetRow{"exe_after_zip", assets_named({"ProjLauncher.zip", "ProjLauncher.exe"}), {}, "ProjLauncher.exe"},
        AssetRow{
            "zip_alone", assets_named({"Game.zip", "ProjLauncher-1.2.0-win64.zip"}), {}, "ProjLauncher-1.2.0-win64.zip"},
        AssetRow{"first_of_two_programs", assets_named({"BLauncher.EXE", "ALauncher.exe"}), {}, "BLauncher.EXE"},
        AssetRow{"helpers_and_other_systems",
                 assets_named({"ProjLauncherSetup.exe", "launcher_updater.exe", "Launcher-arm64.zip", "launcher.msi",
                               "Launcher-linux.zip"}),
                 {},
                 std::nullopt},
        AssetRow{"the_builds_own_asset", assets_named({"GameLauncher.zip"}), "GameLauncher.zip", std::nullopt},
        AssetRow{"pass_over_is_exact", assets_named({"GameLauncher.zip"}), "gamelauncher.zip", "GameLauncher.zip"},
        AssetRow{"none", {}, {}, std::nullopt}),
    kv_test::RowName{});

struct LabelRow {
    const char* text;
    const char* label;
};
class OwnLauncherLabel : public ::testing::TestWithParam<LabelRow> {};

// The folder and the extension go first, then the stem is cut at the first separator, but only if
// the part before it holds the launcher word.
TEST_P(OwnLauncherLabel, IsTheLauncherWordBeforeTheFirstSeparatorElseTheStem) {
    EXPECT_EQ(own_launcher_label(GetParam().text), GetParam().label);
}

// "ProjLauncher-1.2.0-win64" is cut at its first hyphen. In "My Launcher v2" the part before the
// first space is "My", which lacks the word, so the whole stem stays. An underscore does not
// separate. ".launcher" has no extension to lose, and "folder/" has no file name, so its label is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Labels, OwnLauncherLabel,
    ::testing::Values(LabelRow{"ProjLauncher-1.2.0-win64.zip", "ProjLauncher"},
                      LabelRow{"Proj_launcher.exe", "Proj_launcher"}, LabelRow{"launcher.exe", "launcher"},
                      LabelRow{"/games/x/My Launcher v2.exe", "My Launcher v2"},
                      LabelRow{"Launcher v2.exe", "Launcher"}, LabelRow{".launcher", ".launcher"}, LabelRow{"..", ".."},
                      LabelRow{"launcher", "launcher"}, LabelRow{"", ""}, LabelRow{"folder/", ""}),
    kv_test::RowName{});

TEST(OwnLauncherLabelBytes, AStemThatIsNotUnicodeIsDecodedWithReplacements) {
    // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, whose three bytes are EF BF BD. The
    // hyphen then ends the label as usual. In the literal, that hyphen also ends the hex escape.
    EXPECT_EQ(own_launcher_label("Launcher\xff-x.exe"), "Launcher\xEF\xBF\xBD");
}

class OwnLauncherRecordFile : public ::testing::Test {
protected:
    // The functions under test are given only the folder, so this name has to match the one they
    // use.
    [[nodiscard]] fs::path file() const { return dir_.path() / "own-launcher.json"; }
    // Replaces the whole file before reading, so one test can try several texts in turn.
    std::optional<OwnLauncherRecord> read_text(std::string_view text) const {
        saves::testing::write_bytes(file(), text);
        return read_own_launcher_record(dir_.path());
    }
    kelvoranth::testing::TempDir dir_;
};

TEST_F(OwnLauncherRecordFile, IsWrittenCompactInKeyOrderWithoutALineEnd) {
    auto program = records::TextPath::from_text("from-release/app/ProjLauncher.exe");
    ASSERT_TRUE(program);
    const OwnLauncherRecord record{.tag = "v2", .asset = "ProjLauncher.exe", .program = *program};
    ASSERT_TRUE(write_own_launcher_record(dir_.path(), record));
    // The bytes are compared exactly: a space, a line end or another key order would fail even
    // though the reader accepts them.
    EXPECT_EQ(read_bytes(file()),
              R"({"tag":"v2","asset":"ProjLauncher.exe","program":"from-release/app/ProjLauncher.exe"})");
    EXPECT_EQ(read_own_launcher_record(dir_.path()), record);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(OwnLauncherRecordFile, EscapesBackslashesAndReplacesTheOlderRecord) {
    saves::testing::write_bytes(file(), "an older record that is much longer than the new one");
    auto program = records::TextPath::from_text(R"(release\L "x".exe)");
    ASSERT_TRUE(write_own_launcher_record(dir_.path(), {"t", "a", *program}));
    // The raw path holds one backslash and two quotes, and each gains a backslash in the file.
    EXPECT_EQ(read_bytes(file()), R"({"tag":"t","asset":"a","program":"release\\L \"x\".exe"})");
}

// Reading is looser than writing about layout. White space may surround the value, unknown keys
// are passed over, and an array gives the fields by position, with the tag first.
TEST_F(OwnLauncherRecordFile, ReadsWhiteSpaceAnyKeyOrderExtraKeysAndTheArrayForm) {
    const OwnLauncherRecord expected{"v1", "L.exe", *records::TextPath::from_text("L.exe")};
    EXPECT_EQ(read_text(" \n{\"program\":\"L.exe\", \"extra\":[1], \"asset\":\"L.exe\",\"tag\":\"v1\"}\r\n"), expected);
    EXPECT_EQ(read_text(R"(["v1","L.exe","L.exe"])"), expected);
}

struct BadRecordRow {
    const char* name;
    const char* text;
};
// The parameter comes through WithParamInterface because the fixture already derives from
// ::testing::Test, and TestWithParam would bring in that base a second time.
class OwnLauncherBadRecord : public OwnLauncherRecordFile, public ::testing::WithParamInterface<BadRecordRow> {};

// A damaged record gives the same answer as a missing one, so a caller cannot tell them apart.
TEST_P(OwnLauncherBadRecord, CountsAsNoRecord) { EXPECT_EQ(read_text(GetParam().text), std::nullopt); }

// These rows mark where the tolerance ends. An unknown key is fine but a repeated one is not,
// white space may follow the value but text or a second value may not, and an array needs exactly
// three elements.
INSTANTIATE_TEST_SUITE_P(
    Refused, OwnLauncherBadRecord,
    ::testing::Values(BadRecordRow{"program_missing", R"({"tag":"v1","asset":"L.exe"})"},
                      BadRecordRow{"tag_repeated", R"({"tag":"v1","tag":"v2","asset":"L.exe","program":"L.exe"})"},
                      BadRecordRow{"text_after_it", R"({"tag":"v1","asset":"L.exe","program":"L.exe"} x)"},
                      BadRecordRow{"second_value", R"({"tag":"v1","asset":"L.exe","program":"L.exe"}{})"},
                      BadRecordRow{"tag_a_number", R"({"tag":2,"asset":"L.exe","program":"L.exe"})"},
                      BadRecordRow{"short_array", R"(["v1","L.exe"])"},
                      BadRecordRow{"long_array", R"(["v1","L.exe","L.exe","x"])"},
                      BadRecordRow{"not_unicode", "{\"tag\":\"v\xff\",\"asset\":\"L.exe\",\"program\":\"L.exe\"}"},
                      BadRecordRow{"empty", ""}),
    kv_test::RowName{});

TEST_F(OwnLauncherRecordFile, AMissingFileIsNoRecord) {
    EXPECT_EQ(read_own_launcher_record(dir_.path()), std::nullopt);
}

// A build folder laid out by each test.
class OwnLauncherWalk : public ::testing::Test {
protected:
    [[nodiscard]] const fs::path& build() const { return dir_.path(); }
    // Without an argument no program is excluded from the search.
    [[nodiscard]] std::optional<fs::path> found(const std::optional<fs::path>& game = std::nullopt) const {
        return find_own_launcher_program(build(), game);
    }
    // The path goes into the JSON unescaped, so it must not contain quotes or backslashes. The
    // asset "x.exe" does not exist in the folder, and the lookup works without it. A second call
    // replaces the earlier record.
    void record(std::string_view program) const {
        saves::testing::write_bytes(build() / "own-launcher.json",
                                    R"({"tag":"v1","asset":"x.exe","program":")" + std::string(program) + "\"}");
    }
    kelvoranth::testing::TempDir dir_;
};

// The deeper file comes first in path order, so a search sorted by path alone would return it.
TEST_F(OwnLauncherWalk, TheShallowerLauncherWinsWhateverItsName) {
    put(build() / "a" / "b" / "ALauncher.exe");
    put(build() / "z" / "ZLauncher.exe");
    EXPECT_EQ(found(), build() / "z" / "ZLauncher.exe");
}

// The files are created out of order, so creation order cannot produce the result. "Launcher.EXE"
// sorts before "Launcher.exe" because capital letters have lower codes, and the test needs a file
// system that keeps the two apart.
TEST_F(OwnLauncherWalk, EqualDepthsGoByPathOrder) {
    put(build() / "b" / "Launcher.exe");
    put(build() / "a" / "Launcher.exe");
    put(build() / "a" / "Launcher.EXE");
    EXPECT_EQ(found(), build() / "a" / "Launcher.EXE");
}

// Folder names are compared without regard to case, as "Incremental" and "BUILD" show, and at any
// level. Four folders above the file is the limit: the one under 1/2/3/4/5 is not seen, the one
// under 1/2/3/4 is.
TEST_F(OwnLauncherWalk, SkipsTheBuildToolsFoldersAndWhatLiesTooDeep) {
    put(build() / "release" / "deps" / "Launcher.exe");
    put(build() / "x" / "Incremental" / "Launcher.exe");
    put(build() / "BUILD" / "Launcher.exe");
    put(build() / ".fingerprint" / "Launcher.exe");
    put(build() / "1" / "2" / "3" / "4" / "5" / "Launcher.exe");
    EXPECT_EQ(found(), std::nullopt);
    // Added only after the first check, which had to find nothing.
    put(build() / "1" / "2" / "3" / "4" / "Launcher.exe");
    EXPECT_EQ(found(), build() / "1" / "2" / "3" / "4" / "Launcher.exe");
}

// Only the last extension counts, so ".exe.bak" fails, and ".exex" shows that starting with "exe"
// is not enough. The folder named ".exe" must not lend its name to the file inside it.
TEST_F(OwnLauncherWalk, NeedsAThreeLetterExeExtensionAndALauncherName) {
    put(build() / "Launcher.exe.bak");
    put(build() / "Launcher.exex");
    put(build() / "Launcher");
    put(build() / ".exe" / "x");
    put(build() / "LauncherSetup.exe");
    put(build() / "Game.exe");
    EXPECT_EQ(found(), std::nullopt);
}

TEST_F(OwnLauncherWalk, TheGamesOwnProgramIsNeverTakenEvenThroughALink) {
    put(build() / "app" / "GameLauncher.exe");
    EXPECT_EQ(found(build() / "app" / "GameLauncher.exe"), std::nullopt);
    fs::create_directory_symlink(build() / "app", build() / "linked");
    // The game's path now differs as text from the file the walk meets under "app", so the two
    // match only if links are resolved before comparing.
    EXPECT_EQ(found(build() / "linked" / "GameLauncher.exe"), std::nullopt);
}

// Entering a linked folder could lead the walk out of the build folder. A link to a file is
// different: it is returned under its own path inside the folder, not its target's.
TEST_F(OwnLauncherWalk, LinksAreCandidatesButNeverEntered) {
    kelvoranth::testing::TempDir outside;
    put(outside.path() / "Launcher.exe");
    fs::create_directory_symlink(outside.path(), build() / "elsewhere");
    EXPECT_EQ(found(), std::nullopt);
    fs::create_symlink(outside.path() / "Launcher.exe", build() / "LinkedLauncher.exe");
    EXPECT_EQ(found(), build() / "LinkedLauncher.exe");
}

// "Other.exe" lacks the launcher word and lies deeper than "Launcher.exe", yet it is returned, so
// neither the name rule nor the depth order applies to a recorded program. If the record cannot be
// used, the walk decides.
TEST_F(OwnLauncherWalk, TheRecordedProgramComesFirstWhileItIsAFileInside) {
    put(build() / "Launcher.exe");
    put(build() / "deep" / "er" / "Other.exe");
    record("deep/er/Other.exe");
    EXPECT_EQ(found(), build() / "deep" / "er" / "Other.exe");
    record("deep");
    EXPECT_EQ(found(), build() / "Launcher.exe") << "a folder is no program";
    record("gone.exe");
    EXPECT_EQ(found(), build() / "Launcher.exe");
}

TEST_F(OwnLauncherWalk, ARecordedProgramOutsideTheFolderIsIgnored) {
    kelvoranth::testing::TempDir outside;
    put(outside.path() / "Evil.exe");
    put(build() / "sub" / "Launcher.exe");
    put(build() / "Inside.exe");
    // An absolute path and one that climbs out are both refused. "sub/../Inside.exe" names an
    // existing file inside the folder and is refused as well, so a parent step is enough to
    // discard the record.
    for (const std::string& program : {(outside.path() / "Evil.exe").string(), std::string("sub/../Inside.exe"),
                                       "../" + outside.path().filename().string() + "/Evil.exe"}) {
        record(program);
        EXPECT_EQ(found(), build() / "sub" / "Launcher.exe") << program;
    }
    // Here the recorded text is a plain name inside the folder, so only following the link reveals
    // that the file lies outside.
    fs::create_symlink(outside.path() / "Evil.exe", build() / "out.exe");
    record("out.exe");
    EXPECT_EQ(found(), build() / "sub" / "Launcher.exe") << "a link that leads out";
}

}  // namespace
}  // namespace kelvoranth::install
