// A release asset fetched from the code host's web host (a TLS host on
// 127.0.0.1 with the test's own authority): the link and size checks before
// any request, the code host's refusals, redirects, and the digest compared
// before the file replaces the older one.
#include "download/release_asset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::download {
namespace {

using kv_test::sha256_hex;

// An ifstream that cannot open the path yields an empty string, so a missing file reads as "" and
// differs from both asset_bytes and older_bytes. Binary mode keeps the bytes as they are on disk.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

const std::string asset_path = "/owner/game/releases/download/v2/Game.zip";
const std::string stored_path = "/objects/Game.zip";
// These are 26 bytes: two letters, two escaped bytes and 22 characters of text. The refusal table
// spells out 25, 26 and 27 and an announced length of 26, so a change of this text has to be
// carried over there.
const std::string asset_bytes = "PK\x05\x06 a small release asset";
const std::string older_bytes = "the older Game.zip";

// The code host's web host, its assets behind a redirect as the real one
// keeps them, and a target folder holding an older download.
class ReleaseAssetDownload : public ::testing::Test {
protected:
    // The members are already built when this body runs, so target() can use dir_ here. The
    // Location header holds a path without a host, which leads the client back to the same
    // loopback host. The agent has to be given that host's authority, or its TLS certificate would
    // not be accepted.
    ReleaseAssetDownload() {
        hosts_.code_host = host_.host();
        agent_.trusted_authorities = host_.trusted_authorities();
        host_.script(asset_path, {kv_test::Reply{.status = 302, .headers = {{"Location", stored_path}}}});
        host_.script(stored_path, {kv_test::Reply{.body = asset_bytes}});
        std::ofstream(target(), std::ios::binary) << older_bytes;
    }

    [[nodiscard]] fs::path target() const { return dir_.path() / "Game.zip"; }
    // Returns a fresh asset whose link, size and digest all agree with what the host serves. A
    // test then changes one part of it, so that a refusal can be traced to that change.
    [[nodiscard]] releases::ReleaseAsset asset() const {
        return {"Game.zip", host_.url(asset_path), asset_bytes.size(), "sha256:" + sha256_hex(asset_bytes)};
    }
    // Passes hosts_ and agent_ as they stand at the time of the call, so a test can still alter
    // them after the constructor has run.
    [[nodiscard]] std::expected<void, std::string> download(const releases::ReleaseAsset& asset) const {
        return download_release_asset(asset, target(), nullptr, hosts_, agent_);
    }
    // The target still holds the older file and no temporary file is left.
    void expect_older_file_kept() const {
        EXPECT_EQ(read_file(target()), older_bytes);
        EXPECT_FALSE(fs::exists(dir_.path() / "Game.part"));
    }

    kv_test::LoopbackHttp host_{kv_test::Tls{}};
    net::ServiceHosts hosts_;
    // Starts from the settings that release_asset_agent() gives, and the constructor changes
    // nothing but the authorities. The user agent checked below therefore comes from that function
    // and not from the test.
    net::http::Agent agent_ = release_asset_agent();
    testing::TempDir dir_;
};

TEST_F(ReleaseAssetDownload, FollowsTheRedirectAndReplacesTheOlderFile) {
    const auto result = download(asset());
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(read_file(target()), asset_bytes);
    EXPECT_FALSE(fs::exists(dir_.path() / "Game.part"));
    const auto requests = host_.requests();
    // Stops the test unless exactly two requests were made, because the lines below index both.
    // The order matters too: first the asset link, then the place the redirect names.
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].path, asset_path);
    EXPECT_EQ(requests[1].path, stored_path);
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Kelvoranth/2.2.1");
}

// Three assets are downloaded over the same target. The first carries a digest of another kind
// that was not computed from the bytes, and it is still accepted, so the prefix decides whether a
// comparison takes place.
TEST_F(ReleaseAssetDownload, DigestsAreComparedOnlyWhenTheyAreSha256) {
    releases::ReleaseAsset other_kind = asset();
    other_kind.digest = "sha512:" + std::string(128, '0');
    EXPECT_TRUE(download(other_kind));
    releases::ReleaseAsset capitals = asset();
    std::string hex = sha256_hex(asset_bytes);
    // Only the letters a to f are shifted, for example 'c' to 'C', while digits stay as they are.
    // The "sha256:" prefix is added afterwards in lower case, so the test covers capitals in the
    // hex part alone.
    for (char& c : hex)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    capitals.digest = "sha256:" + hex;
    EXPECT_TRUE(download(capitals));
    releases::ReleaseAsset none = asset();
    none.digest.reset();
    // A listed size of 0 does not refuse the 26 bytes that arrive, so 0 acts as a size that is not
    // known. With the digest gone as well, neither check has anything to compare.
    none.size = 0;
    EXPECT_TRUE(download(none));
    EXPECT_EQ(read_file(target()), asset_bytes);
}

struct RefusalCase {
    const char* name;
    // When this is empty, the fixture's good reply stays in place and the refusal has to come from
    // the changed asset.
    std::vector<kv_test::Reply> stored_replies;
    // Changes the asset before it is asked for.
    void (*adjust)(releases::ReleaseAsset&);
    std::string error;
    // The client's own words end the sentence: only its start is fixed.
    bool whole = true;
};

// For rows in which the server's reply causes the refusal and the asset stays valid. The test
// calls adjust without a null check, so a row cannot leave it out.
void keep(releases::ReleaseAsset&) {}

// WithParamInterface adds GetParam() without a second ::testing::Test base, which TestWithParam
// would bring in next to the one the fixture already has.
class ReleaseAssetRefusal : public ReleaseAssetDownload, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReleaseAssetRefusal, KeepsTheOlderFileByteForByte) {
    const RefusalCase& c = GetParam();
    // Changes what the redirect leads to, before the download starts. The redirect itself stays,
    // so these replies come from the second request.
    if (!c.stored_replies.empty()) host_.script(stored_path, c.stored_replies);
    releases::ReleaseAsset wanted = asset();
    c.adjust(wanted);
    const auto result = download(wanted);
    ASSERT_FALSE(result);
    if (c.whole) {
        EXPECT_EQ(result.error(), c.error);
    } else {
        EXPECT_TRUE(result.error().starts_with(c.error)) << result.error();
    }
    expect_older_file_kept();
}

// This sentence is taken from the constant in releases, so its row follows a change of wording
// there, while the other rows spell their sentences out.
const std::string taken_down(releases::taken_down_sentence);

// The cut digest keeps "sha256:" and 13 hex digits: with that prefix a malformed digest is
// refused, not skipped like one of another kind. The two size rows list 25 and 27 for 26 bytes, so
// a difference in either direction counts. The truncated row announces 26 bytes but sends 4, and
// its sentence ends in the client's words, hence the false at its end.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseAssetRefusal,
    ::testing::Values(
        RefusalCase{"wrong_digest",
                    {},
                    [](releases::ReleaseAsset& a) { a.digest = "sha256:" + sha256_hex("other bytes"); },
                    "The download does not match GitHub's SHA-256 checksum"},
        RefusalCase{"digest_of_the_wrong_length",
                    {},
                    [](releases::ReleaseAsset& a) { a.digest = a.digest->substr(0, 20); },
                    "The download does not match GitHub's SHA-256 checksum"},
        RefusalCase{"one_byte_too_many",
                    {},
                    [](releases::ReleaseAsset& a) { a.size -= 1; },
                    "The download is 26 bytes, not the 25 the server gives"},
        RefusalCase{"shorter_than_listed",
                    {},
                    [](releases::ReleaseAsset& a) { a.size += 1; },
                    "The download is 26 bytes, not the 27 the server gives"},
        RefusalCase{"truncated_by_the_server",
                    {kv_test::Reply{.body = "PK\x05\x06", .announced_length = 26}},
                    keep,
                    "The download stopped at 4 bytes: ",
                    false},
        RefusalCase{
            "not_found", {kv_test::Reply{.status = 404, .body = "Not Found"}}, keep, "GitHub answered 404 for Game.zip"},
        RefusalCase{"taken_down", {kv_test::Reply{.status = 451, .body = "Unavailable"}}, keep, taken_down},
        RefusalCase{"eight_gib_is_asked_for",
                    {},
                    [](releases::ReleaseAsset& a) {
                        // The limit itself still passes the check made before the request: the
                        // refusal here is about the 26 bytes received. The link table has the
                        // matching row with one byte more, which fails before any request.
                        a.size = max_download_bytes;
                        // Without a digest, the size is the one thing left that can refuse this
                        // download.
                        a.digest.reset();
                    },
                    "The download is 26 bytes, not the 8589934592 the server gives"}),
    kv_test::RowName{});

struct LinkCase {
    const char* name;
    // The host is handed in because it belongs to the running fixture. The plain_http row needs it
    // to keep the right host and change the scheme alone.
    void (*adjust)(releases::ReleaseAsset&, const std::string& host);
    // A leading "{url}" stands for the asset's link after adjust has run, which the table cannot
    // know beforehand.
    std::string error;
};

class ReleaseAssetLink : public ReleaseAssetDownload, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ReleaseAssetLink, IsRefusedBeforeAnyRequest) {
    releases::ReleaseAsset wanted = asset();
    GetParam().adjust(wanted, host_.host());
    const auto result = download(wanted);
    ASSERT_FALSE(result);
    std::string error = GetParam().error;
    // The 5 is the length of "{url}". The link is read from wanted after the adjustment, so the
    // sentence has to quote the refused link and not the fixture's.
    if (error.starts_with("{url}")) error.replace(0, 5, wanted.url);
    EXPECT_EQ(result.error(), error);
    // An empty request list shows that the refusal came from the check itself and not from a
    // failed connection or reply.
    EXPECT_TRUE(host_.requests().empty());
    expect_older_file_kept();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseAssetLink,
    ::testing::Values(
        LinkCase{"plain_http",
                 [](releases::ReleaseAsset& a, const std::string& h) { a.url = "http://" + h + asset_path; },
                 "{url} is not a GitHub download"},
        LinkCase{"other_host",
                 [](releases::ReleaseAsset& a, const std::string&) { a.url = "https://example.test" + asset_path; },
                 "{url} is not a GitHub download"},
        LinkCase{"one_byte_over_eight_gib",
                 [](releases::ReleaseAsset& a, const std::string&) { a.size = max_download_bytes + 1; },
                 "Game.zip is 8589934593 bytes, outside what the launcher downloads"}),
    kv_test::RowName{});

// The link and the setting name the same host and differ in letter case alone. DNS would treat
// them as equal, but the check does not, so a link has to spell the host as the setting does.
TEST_F(ReleaseAssetDownload, HostInCapitalsIsNotTheCodeHost) {
    hosts_.code_host = "github.example.test";
    releases::ReleaseAsset wanted = asset();
    wanted.url = "https://GITHUB.example.test" + asset_path;
    const auto result = download(wanted);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), wanted.url + " is not a GitHub download");
}

TEST_F(ReleaseAssetDownload, FollowsFiveRedirectsButNotSix) {
    // /hop/1 -> /hop/2 -> ... -> the stored file.
    for (int hop = 1; hop <= 6; ++hop)
        host_.script(
            "/hop/" + std::to_string(hop),
            {kv_test::Reply{.status = 302,
                            .headers = {{"Location", hop == 6 ? stored_path : "/hop/" + std::to_string(hop + 1)}}}});
    releases::ReleaseAsset five = asset();
    // Starting at /hop/2 passes hops 2, 3, 4, 5 and 6, which makes five redirects before the
    // stored file. Starting at /hop/1 adds a sixth, one more than the client follows.
    five.url = host_.url("/hop/2");
    EXPECT_TRUE(download(five));

    releases::ReleaseAsset six = asset();
    six.url = host_.url("/hop/1");
    // The successful download above has replaced the target, so the older bytes are put back.
    // Without this, expect_older_file_kept() would fail whatever the second download did.
    std::ofstream(target(), std::ios::binary) << older_bytes;
    const auto result = download(six);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Could not download Game.zip: ")) << result.error();
    expect_older_file_kept();
}

}  // namespace
}  // namespace kelvoranth::download
