// The self-update's pure rules: the version text, the manifest's assets in the
// code host's form, the records' readers and the size-and-digest check.
#include <gtest/gtest.h>

#include "selfupdate/records.h"

namespace kelvoranth::selfupdate {
namespace {

// An empty `expected` means the text must be refused.
struct VersionCase {
    std::string_view text;
    std::optional<Version> expected;
};
class ParseVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ParseVersion, ReadsThreeNumbersOnly) { EXPECT_EQ(parse_version(GetParam().text), GetParam().expected); }

// Each part must fit 32 bits: 4294967295 is the largest that does, and one more is refused instead
// of wrapping to 0. Leading zeros are dropped and a single small "v" may stand in front; signs,
// spaces, suffixes and a missing or extra part are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersion,
    ::testing::Values(
        VersionCase{"v2.2.2", Version{2, 2, 2}}, VersionCase{"2.10.0", Version{2, 10, 0}},
        VersionCase{"007.0.01", Version{7, 0, 1}}, VersionCase{"4294967295.0.0", Version{4294967295u, 0, 0}},
        VersionCase{"4294967296.0.0", std::nullopt}, VersionCase{"V2.3.0", std::nullopt},
        VersionCase{"3.0.0.1", std::nullopt}, VersionCase{"3.0", std::nullopt}, VersionCase{"3.0.0.", std::nullopt},
        VersionCase{"2.2.2-beta", std::nullopt}, VersionCase{"2.2.2+build", std::nullopt},
        VersionCase{"+2.2.2", std::nullopt}, VersionCase{"2..2", std::nullopt}, VersionCase{" 2.2.2", std::nullopt},
        VersionCase{"vv2.2.2", std::nullopt}, VersionCase{"", std::nullopt}));

// As text "2.10.0" would sort before "2.9.9", because '1' comes before '9'.
TEST(Versions, CompareAsNumbers) {
    EXPECT_GT(*parse_version("2.10.0"), *parse_version("2.9.9"));
    EXPECT_EQ(*parse_version("v2.2.1"), *parse_version("2.2.1"));
}

// The three digests are 64 capitals, 63 digits, and 64 characters ending in a "g". Only the first
// is kept, with its case unchanged and "sha256:" in front; the other assets stay in the list
// without a digest.
TEST(ReleaseFromManifest, KeepsADigestOnlyForSixtyFourHexDigits) {
    const std::string full(64, 'A');
    const Manifest manifest{"v2.2.2",
                            {{"Kelvoranth", 10, full},
                             {"kelvoranth-window.so", 5, std::string(63, 'a')},
                             {"notes.txt", 1, std::string(63, 'a') + "g"}}};
    const Release release = release_from_manifest(manifest);
    EXPECT_EQ(release.tag_name, "v2.2.2");
    ASSERT_EQ(release.assets.size(), 3u);
    EXPECT_EQ(release.assets[0], (release::Asset{"Kelvoranth", 10, "sha256:" + full}));
    EXPECT_EQ(release.assets[1].digest, std::nullopt);
    EXPECT_EQ(release.assets[2].digest, std::nullopt);
}

// Keys the record does not know, such as "id" and "url", are skipped, and a null digest reads as
// none.
TEST(ReleaseRecords, ReadObjectsOrArraysAndRefuseRepeatsAndGaps) {
    const auto release = read_release(
        R"({"id":1,"tag_name":"v2.2.2","assets":[{"name":"Kelvoranth","size":3,"digest":null,"url":"x"}]})");
    ASSERT_TRUE(release) << release.error();
    EXPECT_EQ(release->assets.at(0), (release::Asset{"Kelvoranth", 3, std::nullopt}));
    // In array form the place decides the field: tag, then assets, each as name, size, digest. The
    // short "ab" passes here because the digest's length is judged later, in
    // release_from_manifest.
    EXPECT_TRUE(read_manifest(R"(["v2.2.2",[["Kelvoranth",3,"ab"]]])"));
    EXPECT_FALSE(read_manifest(R"({"tag_name":"a","tag_name":"b","assets":[]})"));
    EXPECT_FALSE(read_manifest(R"({"tag_name":"a"})"));
    EXPECT_FALSE(read_manifest(R"({"tag_name":"a","assets":[{"name":"x","size":1}]})"));
    // The object is complete, but text after it still makes the reading fail.
    EXPECT_FALSE(read_release(R"({"tag_name":"a","assets":[]} x)"));
}

TEST(SizeAndDigest, MatchOnlyTheWholeBodyLetterCaseAside) {
    const std::string body = "new launcher";
    const std::string hex = sha256_hex(body);
    ASSERT_EQ(hex.size(), 64u);
    std::string upper = hex;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(matches_size_and_sha256(body, body.size(), hex));
    EXPECT_TRUE(matches_size_and_sha256(body, body.size(), upper));
    EXPECT_FALSE(matches_size_and_sha256(body + "x", body.size(), hex));
    EXPECT_FALSE(matches_size_and_sha256(body, body.size(), hex.substr(1)));
    // Same length with one letter changed, so only the digest can tell the two bodies apart.
    EXPECT_FALSE(matches_size_and_sha256("new launcheR", body.size(), hex));
}

}  // namespace
}  // namespace kelvoranth::selfupdate
