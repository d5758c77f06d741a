// Release records: `release.json` read and written, install kinds, and the
// asset checks of the launcher's own update.
#include "records/release.h"

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::release {
namespace {

using records::testing::outcome;

// One JSON text and the single string that reading it must give. The views point at string
// literals, which live as long as the program, so a row owns no storage.
struct RecordCase {
    std::string_view name;
    std::string_view bytes;
    std::string_view expected;  // compact text of the record, or the error text
};

class ReleaseRecordRead : public ::testing::TestWithParam<RecordCase> {};

// A record that reads well comes back as compact JSON, so the expected text also shows which keys
// were dropped or filled in. A refused one comes back as its error with the position.
TEST_P(ReleaseRecordRead, ReadsOrFails) {
    EXPECT_EQ(outcome(Record::deserialize(GetParam().bytes)), GetParam().expected);
}

// Columns count from 1 and point at the character where reading stopped: the closing bracket of a
// short array, the closing quote of a bad kind, the inner closing brace of a source without host.
// In ["v1","a.exe"] that bracket is character 14. Trailing elements that may be none can be left
// off an array, so three of the record's four elements are enough, and three of the source's five.
// A null source equals an absent one, which is why it vanishes from the expected text.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ReleaseRecordRead,
    ::testing::Values(
        RecordCase{"source_null", R"({"tag":"v1","asset":"a.zip","kind":"zip","source":null})",
                   R"({"tag":"v1","asset":"a.zip","kind":"zip"})"},
        RecordCase{"array_of_three", R"(["v1","a.exe","program"])", R"({"tag":"v1","asset":"a.exe","kind":"program"})"},
        RecordCase{"array_of_two", R"(["v1","a.exe"])",
                   "invalid length 2, expected struct Record with 4 elements at line 1 column 14"},
        RecordCase{"kind_in_capitals", R"({"tag":"v1","asset":"a","kind":"Zip"})",
                   "unknown variant `Zip`, expected one of `zip`, `program`, `setup`, `msi`, `repo`, `source` at line 1 "
                   "column 36"},
        RecordCase{"kind_exe", R"({"tag":"v1","asset":"a","kind":"exe"})",
                   "unknown variant `exe`, expected one of `zip`, `program`, `setup`, `msi`, `repo`, `source` at line 1 "
                   "column 36"},
        RecordCase{"extra_key_skipped", R"({"tag":"","asset":"game","kind":"repo","installed_at":[1,2]})",
                   R"({"tag":"","asset":"game","kind":"repo"})"},
        RecordCase{"source_without_host",
                   R"({"tag":"v1","asset":"a","kind":"zip","source":{"link":"https://l","file":"a"}})",
                   "missing field `host` at line 1 column 77"},
        RecordCase{
            "source_array_of_three", R"({"tag":"v1","asset":"a","kind":"setup","source":["l","h","f"]})",
            R"({"tag":"v1","asset":"a","kind":"setup","source":{"link":"l","host":"h","file":"f","key":null,"sha256":null}})"},
        RecordCase{"source_array_of_two", R"({"tag":"v1","asset":"a","kind":"zip","source":["l","h"]})",
                   "invalid length 2, expected struct Source with 5 elements at line 1 column 55"},
        RecordCase{"missing_kind", R"({"tag":"v1","asset":"a"})", "missing field `kind` at line 1 column 24"},
        RecordCase{"trailing_text", R"({"tag":"v1","asset":"a","kind":"msi"} x)",
                   "trailing characters at line 1 column 39"}),
    [](const auto& row) { return std::string(row.param.name); });

// The two kinds of none are written differently: a record without a source has no such key at all,
// while key and sha256 inside a source stay visible as null.
TEST(ReleaseRecordWrite, LeavesOutAMissingSourceAndWritesNullInsideOne) {
    std::string out;
    Record{"v2.1", "Game.zip", InstallKind::zip, std::nullopt}.serialize(out);
    EXPECT_EQ(out, R"({"tag":"v2.1","asset":"Game.zip","kind":"zip"})");

    // Starting from a filled string shows that serialize appends and keeps what the caller already
    // had in it.
    std::string linked = "prefix:";
    const Record from_link{"3f2a9c81d0e4", "game.msi", InstallKind::msi,
                           Source{"https://drive.example/s/abc", "drive.example", "game.msi", std::nullopt,
                                  std::string(64, 'a')}};
    from_link.serialize(linked);
    EXPECT_EQ(linked, R"(prefix:{"tag":"3f2a9c81d0e4","asset":"game.msi","kind":"msi","source":{"link":)"
                      R"("https://drive.example/s/abc","host":"drive.example","file":"game.msi","key":null,"sha256":")" +
                          std::string(64, 'a') + R"("}})");
    // Cuts off the 7 characters of the prefix, so that only the JSON is parsed, and closes the
    // round trip: the nulls inside the source must come back as none.
    EXPECT_EQ(Record::deserialize(linked.substr(7)), from_link);
}

// Covers the file on disk through both directions: a first write, an overwrite of an existing
// record, and a write that cannot succeed.
TEST(ReleaseRecordFile, WritesExactBytesThroughARenameAndReadsThemBack) {
    const records::testing::TempDir dir;
    const Record record{"v1", "Game.exe", InstallKind::program, std::nullopt};
    ASSERT_TRUE(write_record_file(dir.path(), record).has_value());
    EXPECT_EQ(records::testing::read_file(dir.path() / "release.json"),
              R"({"tag":"v1","asset":"Game.exe","kind":"program"})");
    EXPECT_EQ(read_record_file(dir.path()), record);

    // The second record differs in every field and is longer than the first, so remains of the old
    // content would make the read fail or compare unequal.
    const Record replaced{"v2", "Game.zip", InstallKind::zip, Source{"l", "h", "Game.zip", "k", std::nullopt}};
    ASSERT_TRUE(write_record_file(dir.path(), replaced).has_value());
    EXPECT_EQ(read_record_file(dir.path()), replaced);
    // Comparing the whole listing checks two things at once: the record exists under its final
    // name, and nothing else was left in the folder after two writes.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"release.json"});  // no temporary file left behind

    // The folder is not created on demand. The write reports the system's reason after a fixed
    // lead-in, and the caller gets it as a value, not as an exception.
    const auto failed = write_record_file(dir.path() / "missing", record);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "Could not record the release install: No such file or directory");
}

// The content of a release.json and whether a record must come out of it. No error text is kept,
// since the file reader returns only a record or nothing.
struct FileCase {
    std::string_view name;
    std::string_view content;
    bool present;
};

class ReleaseRecordFileRead : public ::testing::TestWithParam<FileCase> {};

// Each row gets its own folder, so no file of another row can answer for it. The result is the
// same nullopt for broken JSON, a bad kind and an unsafe name, so a caller cannot tell these apart
// from a file that is not there.
TEST_P(ReleaseRecordFileRead, CountsAnythingButASafeValidRecordAsAbsent) {
    const records::testing::TempDir dir;
    records::testing::write_file(dir.path() / "release.json", GetParam().content);
    EXPECT_EQ(read_record_file(dir.path()).has_value(), GetParam().present);
}

// White space after the record is accepted, other text is not. The names are checked on top of the
// JSON: a separator, a drive prefix or a bare .. in the asset or in the file of the source makes
// the whole record count as absent, though the JSON itself is well formed. An empty asset is still
// accepted for the repo kind.
INSTANTIATE_TEST_SUITE_P(
    Files, ReleaseRecordFileRead,
    ::testing::Values(
        FileCase{"valid", R"({"tag":"v1","asset":"a.zip","kind":"zip"})", true},
        FileCase{"trailing_line_break", "{\"tag\":\"v1\",\"asset\":\"a.zip\",\"kind\":\"zip\"}\r\n", true},
        FileCase{"repo_program_without_name", R"({"tag":"","asset":"","kind":"repo"})", true},
        FileCase{"not_json", "release v1", false}, FileCase{"empty", "", false},
        FileCase{"bad_kind", R"({"tag":"v1","asset":"a","kind":"Zip"})", false},
        FileCase{"source_without_host", R"({"tag":"v1","asset":"a","kind":"zip","source":{"link":"l","file":"a"}})",
                 false},
        FileCase{"followed_by_text", R"({"tag":"v1","asset":"a","kind":"zip"}{})", false},
        FileCase{"asset_climbs_out", R"({"tag":"v1","asset":"../../game.exe","kind":"program"})", false},
        FileCase{"asset_is_a_path", R"({"tag":"v1","asset":"bin/game.exe","kind":"program"})", false},
        FileCase{"asset_is_absolute", R"({"tag":"v1","asset":"/usr/bin/game","kind":"program"})", false},
        FileCase{"asset_has_a_drive", R"({"tag":"v1","asset":"C:game.exe","kind":"program"})", false},
        FileCase{"source_file_dot_dot",
                 R"({"tag":"v1","asset":"a","kind":"zip","source":{"link":"l","host":"h","file":".."}})", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReleaseRecordFile, MissingFileCountsAsAbsent) {
    const records::testing::TempDir dir;
    EXPECT_EQ(read_record_file(dir.path()), std::nullopt);
}

// Kinds are matched by exact lower-case spelling. The lookup by name knows no place in a text, so
// its error ends without the line and column that the record errors carry.
TEST(InstallKinds, ReadByExactNameAndGroupOwnFilesWithSource) {
    EXPECT_EQ(visit_install_kind("source"), InstallKind::source);
    EXPECT_EQ(visit_install_kind("MSI").error().text(),
              "unknown variant `MSI`, expected one of `zip`, `program`, `setup`, `msi`, `repo`, `source`");
    // Reading from a cursor skips the space before the value and stops right after its closing
    // quote, so the caller's next step finds the comma.
    json::Cursor cursor(R"( "setup" , )", json::InputForm::bytes);
    EXPECT_EQ(json_read_install_kind(cursor), InstallKind::setup);
    EXPECT_EQ(cursor.skip_whitespace(), ',');
    EXPECT_TRUE(is_built_from_files(InstallKind::repo));
    EXPECT_TRUE(is_built_from_files(InstallKind::source));
    EXPECT_FALSE(is_built_from_files(InstallKind::zip));
}

// One cursor is read three times in a row, so each read must leave it just past its own value,
// even when that value is refused. Columns keep counting over the whole text: the bracket that
// closes the second value is character 69. An object may leave out the digest, but an array must
// hold null in its place.
TEST(UpdateAssets, ReadFromTheReleaseAndTheManifest) {
    json::Cursor release(R"({"name":"Kelvoranth.exe","size":5,"browser_download_url":"u"} ["a",1] ["a",1,null])",
                         json::InputForm::bytes);
    EXPECT_EQ(Asset::deserialize(release), (Asset{"Kelvoranth.exe", 5, std::nullopt}));
    EXPECT_EQ(Asset::deserialize(release).error().text(),
              "invalid length 2, expected struct Asset with 3 elements at line 1 column 69");
    EXPECT_EQ(Asset::deserialize(release), (Asset{"a", 1, std::nullopt}));

    // Unlike the digest of a release asset, the sha256 of a manifest asset is required, so the
    // first object fails at its closing brace, character 21.
    json::Cursor manifest(R"({"name":"K","size":1} {"name":"K","size":1,"sha256":"ab"})", json::InputForm::bytes);
    EXPECT_EQ(ManifestAsset::deserialize(manifest).error().text(), "missing field `sha256` at line 1 column 21");
    EXPECT_EQ(ManifestAsset::deserialize(manifest), (ManifestAsset{"K", 1, "ab"}));
}

// The digest gains the sha256: prefix and keeps its letter case. Dropping one character leaves 63
// and fails on length; putting a g at the end restores 64 and fails on the alphabet. In these
// cases the asset is still made, only with no digest.
TEST(UpdateAssets, ManifestDigestOnlyForSixtyFourHexDigits) {
    const std::string hex = "0123456789abcdefABCDEF0123456789abcdef0123456789abcdef0123456789";
    ASSERT_EQ(hex.size(), 64U);
    EXPECT_EQ((ManifestAsset{"K", 1, hex}).to_asset(), (Asset{"K", 1, "sha256:" + hex}));
    EXPECT_EQ((ManifestAsset{"K", 1, hex.substr(1)}).to_asset().digest, std::nullopt);
    EXPECT_EQ((ManifestAsset{"K", 1, hex.substr(1) + "g"}).to_asset().digest, std::nullopt);
    EXPECT_EQ((ManifestAsset{"K", 1, ""}).to_asset().digest, std::nullopt);
}

struct PickCase {
    std::string_view name;
    Asset asset;
    std::string_view error;  // empty: taken
};

class UpdateAssetPick : public ::testing::TestWithParam<PickCase> {};

// The notes come first and carry a digest of their own, so the pick has to go by name and not by
// position. The printed error helps when a row that should be taken is refused.
TEST_P(UpdateAssetPick, TakesTheProgramWithDigestAndSaneSize) {
    const std::vector<Asset> assets{Asset{"notes.txt", 3, "sha256:00"}, GetParam().asset};
    const auto picked = pick_update_asset(assets, "Kelvoranth.exe");
    if (GetParam().error.empty()) {
        ASSERT_TRUE(picked.has_value()) << picked.error();
        EXPECT_EQ(*picked, GetParam().asset);
    } else {
        EXPECT_EQ(picked.error(), GetParam().error);
    }
}

// The name must match to the letter case. The size limit is inclusive: max_update_size passes and
// one byte more fails, as does 0. A missing digest and one of another algorithm give the same
// message.
INSTANTIATE_TEST_SUITE_P(
    Steps, UpdateAssetPick,
    ::testing::Values(PickCase{"taken", Asset{"Kelvoranth.exe", 10, "sha256:ab"}, ""},
                      PickCase{"exactly_one_gib", Asset{"Kelvoranth.exe", max_update_size, "sha256:ab"}, ""},
                      PickCase{"name_case_differs", Asset{"kelvoranth.exe", 10, "sha256:ab"},
                               "This release has no Kelvoranth.exe download."},
                      PickCase{"no_digest", Asset{"Kelvoranth.exe", 10, std::nullopt},
                               "GitHub did not provide a SHA-256 checksum for the download."},
                      PickCase{"other_digest", Asset{"Kelvoranth.exe", 10, "sha512:ab"},
                               "GitHub did not provide a SHA-256 checksum for the download."},
                      PickCase{"size_zero", Asset{"Kelvoranth.exe", 0, "sha256:ab"},
                               "The download size is outside the supported limit."},
                      PickCase{"size_above_one_gib", Asset{"Kelvoranth.exe", max_update_size + 1, "sha256:ab"},
                               "The download size is outside the supported limit."}),
    [](const auto& row) { return std::string(row.param.name); });

// The caller passes the size it received and the bare hex digest, without the prefix that the
// asset carries. One shared message covers a wrong size, a wrong digit and a digest that is one
// digit short.
TEST(UpdateDownload, MustMatchSizeAndDigestLetterCaseAside) {
    const Asset asset{"Kelvoranth.exe", 4, "sha256:ABCDEF12"};
    EXPECT_TRUE(check_update_download(asset, 4, "abcdef12").has_value());
    const std::string mismatch = "The download did not match GitHub\u2019s size and SHA-256 checksum.";
    EXPECT_EQ(check_update_download(asset, 5, "abcdef12").error(), mismatch);
    EXPECT_EQ(check_update_download(asset, 4, "abcdef13").error(), mismatch);
    EXPECT_EQ(check_update_download(asset, 4, "abcdef1").error(), mismatch);
    // After the prefix both digests are empty and therefore equal, yet the check must fail: a
    // digest without digits proves nothing about the download.
    EXPECT_EQ(check_update_download(Asset{"K", 4, "sha256:"}, 4, "").error(), mismatch);
}

// Both asset types apply the rule to their own name. A backslash counts as a separator whatever
// the platform, and inner dots, as in a version number, are fine.
TEST(UpdateAssets, NamesThatCannotStandAsOneFileAreRefused) {
    EXPECT_TRUE((Asset{"Kelvoranth-2.2.1.zip", 1, std::nullopt}).has_safe_name());
    EXPECT_FALSE((Asset{"../Kelvoranth.exe", 1, std::nullopt}).has_safe_name());
    EXPECT_FALSE((ManifestAsset{"dir\\Kelvoranth.exe", 1, ""}).has_safe_name());
    EXPECT_FALSE((ManifestAsset{"", 1, ""}).has_safe_name());
}

}  // namespace
}  // namespace kelvoranth::release
