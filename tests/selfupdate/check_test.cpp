// The update check against the code host on the loopback: `latest.json`
// behind its redirect first, the API where the manifest does not serve.
#include <gtest/gtest.h>

#include "selfupdate/workers.h"
#include "support/row_name.h"
#include "update_sites.h"

namespace kelvoranth::selfupdate {
namespace {

using kv_test::Reply;
using testing::UpdateSites;

// Scripts a manifest answer, an API answer or both, runs check_for_update and compares how it
// ends. manifest_json and api_json build the bodies, and outcome_of turns the result into a word
// and a detail that fit in a table row. The rows treat 2.2.1 as the running version, so that tag
// is current and 2.2.2 is available. Separate tests cover a malformed digest, a host without TLS,
// the Updater collecting results, and the wording of a rate limit as its time runs out.
std::string manifest_json(std::string_view tag, std::string_view program_name = program_asset) {
    return R"({"tag_name":")" + std::string(tag) + R"(","assets":[)" +
           testing::manifest_asset_json(program_name, "program") + "," +
           testing::manifest_asset_json(window_module_asset, "module") + "]}";
}
// Lists the program alone, without the window module and with a digest far too short. The check
// still offers such a release, so it does not look at either; the download does.
std::string api_json(std::string_view tag) {
    return R"({"tag_name":")" + std::string(tag) +
           R"(","draft":false,"assets":[{"name":"Kelvoranth","size":7,"digest":"sha256:00"}]})";
}

constexpr std::uint64_t now = kelvoranth::testing::ManualClock::start_second;

// What a check ends with: the view word of its state, its release's tag, or
// the failure sentence.
struct Outcome {
    // The word is the part that each result has; the detail stays empty for "current" and "other".
    std::string word;
    std::string detail = {};
    friend bool operator==(const Outcome&, const Outcome&) = default;
    // GoogleTest prints both sides through this when a row does not match.
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << o.word << " " << o.detail; }
};
Outcome outcome_of(const WorkerResult& result) {
    if (!result) return {"failed", result.error()};
    if (const auto* available = std::get_if<Available>(&*result)) return {"available", available->release.tag_name};
    // The time left is compared instead of the absolute second: a retry-after of 120 gives until =
    // now + 120 and so the detail "120".
    if (const auto* limited = std::get_if<Limited>(&*result)) return {"limited", std::to_string(limited->until - now)};
    if (std::holds_alternative<Current>(*result)) return {"current"};
    // Any other state, such as Downloaded, ends here and fails the comparison, since no row
    // expects it.
    return {"other"};
}

struct CheckCase {
    std::string_view name;
    std::optional<kv_test::Reply> manifest;  // none: the manifest address answers 404
    std::optional<kv_test::Reply> api;       // none: the API is not scripted (404)
    Outcome expected;
    // Tells a final manifest answer from one that was passed over, which the outcome alone cannot
    // show.
    bool asks_api;
};

class CheckTable : public UpdateSites, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTable, EndsAsTheHostAnswers) {
    const CheckCase& row = GetParam();
    if (row.manifest) script_behind_redirect(testing::manifest_path, *row.manifest);
    // The API answers directly, while the manifest above sits behind a redirect that the check has
    // to follow.
    if (row.api) api.script(std::string(testing::api_path), {*row.api});
    EXPECT_EQ(outcome_of(check_for_update(*services)), row.expected);
    EXPECT_EQ(api_was_asked(), row.asks_api);
}

const std::string unsupported = "The release tag is not a supported version.";

// 2.10.0 is newer than 2.2.1 because 10 is compared with 2 as a number; as text it would sort
// lower. Asset names match by exact case, so a newer release listing "kelvoranth" counts as
// current, and the API is not asked. A manifest that is absent, unreadable or has an unsupported
// tag leads to the API, but a 429 on it ends the check. With both addresses answering 404 there is
// no release, which is current and no failure. The last body is 1 MiB plus one byte, 1,048,577,
// and is refused.
INSTANTIATE_TEST_SUITE_P(
    Answers, CheckTable,
    ::testing::Values(
        CheckCase{"NewerManifest", Reply{200, {}, manifest_json("v2.2.2")}, {}, {"available", "v2.2.2"}, false},
        CheckCase{"SameVersion", Reply{200, {}, manifest_json("2.2.1")}, {}, {"current"}, false},
        CheckCase{"OlderVersion", Reply{200, {}, manifest_json("v2.2.0")}, {}, {"current"}, false},
        CheckCase{"NumbersNotText", Reply{200, {}, manifest_json("2.10.0")}, {}, {"available", "2.10.0"}, false},
        CheckCase{"ProgramNameInOtherCase", Reply{200, {}, manifest_json("v2.3.0", "kelvoranth")}, {}, {"current"}, false},
        CheckCase{
            "ManifestMissingFallsToApi", std::nullopt, Reply{200, {}, api_json("v2.2.2")}, {"available", "v2.2.2"}, true},
        CheckCase{"ManifestNotJson", Reply{200, {}, "<html>"}, Reply{200, {}, api_json("2.2.1")}, {"current"}, true},
        CheckCase{"ManifestCapitalV",
                  Reply{200, {}, manifest_json("V2.3.0")},
                  Reply{200, {}, api_json("V2.3.0")},
                  {"failed", unsupported},
                  true},
        CheckCase{"FourNumbers", std::nullopt, Reply{200, {}, api_json("3.0.0.1")}, {"failed", unsupported}, true},
        CheckCase{"PreRelease", std::nullopt, Reply{200, {}, api_json("2.2.2-beta")}, {"failed", unsupported}, true},
        CheckCase{"ManifestLimited", Reply{429, {{"retry-after", "120"}}, ""}, {}, {"limited", "120"}, false},
        CheckCase{"NoReleaseYet", std::nullopt, std::nullopt, {"current"}, true},
        CheckCase{"ApiError",
                  std::nullopt,
                  Reply{500},
                  {"failed", "GitHub answered the update check with an error (HTTP 500)."},
                  true},
        CheckCase{"ApiLimited", std::nullopt, Reply{429, {{"retry-after", "30"}}, ""}, {"limited", "30"}, true},
        CheckCase{"ApiTooLarge",
                  std::nullopt,
                  Reply{200, {}, std::string(1'048'577, ' ')},
                  {"failed", "GitHub\u2019s answer to the update check was too large."},
                  true}),
    kv_test::RowName{});

TEST_F(UpdateSites, ManifestWithAShortDigestStillOffersTheRelease) {
    std::string manifest = manifest_json("v2.2.2");
    // The searched text is 10 characters long, so adding 10 lands on the first digit of the first
    // digest, which belongs to the program.
    const std::size_t digest = manifest.find(R"("sha256":")") + 10;
    manifest.erase(digest, 1);  // 63 digits
    script_manifest(manifest);
    const WorkerResult result = check_for_update(*services);
    ASSERT_TRUE(result && std::holds_alternative<Available>(*result)) << outcome_of(result);
    // A digest of the wrong length is dropped and the rest of the manifest is still used. The
    // download then refuses an asset without a digest.
    EXPECT_EQ(std::get<Available>(*result).release.assets.at(0).digest, std::nullopt);
}

TEST_F(UpdateSites, AHostThatCannotBeReachedFailsWithTheClientsWords) {
    kv_test::LoopbackHttp plain;  // speaks no TLS
    net::ServiceHosts hosts;
    // Only the code host is replaced, in services of the test's own, so the fixture's are left as
    // they were.
    hosts.code_host = plain.host();
    net::NetServices elsewhere(hosts);
    const WorkerResult result = check_for_update(elsewhere);
    ASSERT_FALSE(result);
    // The text comes from the client library, so the test asks only that there is some.
    EXPECT_FALSE(result.error().empty());
    // The TLS handshake fails before an HTTP request can be sent, so the host records none.
    EXPECT_TRUE(plain.requests().empty());
}

TEST_F(UpdateSites, TheUpdaterTakesTheThreadsResultAtTheNextCollect) {
    script_manifest(manifest_json("v2.2.2"));
    Updater updater(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    updater.set_restart_error("left from before");
    updater.start_check(changed);
    // The thread may have answered already, but its result is not taken until it is collected, so
    // this reading does not depend on timing.
    EXPECT_EQ(updater.facts(now).state, "checking");
    // Starting a check drops the error of an earlier restart at once.
    EXPECT_EQ(updater.restart_error(), std::nullopt);
    wait_for_result(updater);
    ASSERT_TRUE(std::holds_alternative<Available>(updater.state()));
    EXPECT_EQ(updater.release()->tag_name, "v2.2.2");
    EXPECT_EQ(updater.facts(now).tag, "v2.2.2");

    // A later check that finds the launcher current forgets the release.
    script_manifest(manifest_json("v2.2.1"));
    updater.start_check(changed);
    wait_for_result(updater);
    EXPECT_TRUE(std::holds_alternative<Current>(updater.state()));
    EXPECT_EQ(updater.release(), std::nullopt);
}

TEST(UpdaterFacts, LimitedShowsTheMinutesLeftOrSaysTryNow) {
    Updater updater;
    // No services are needed because nothing is requested. The minutes are rounded up: 61 seconds
    // left reads as 2 min, 1 second left as 1 min, and at 0 left the sentence changes to try again
    // now.
    updater.set_state(Limited{now + 61}, Release{"v2.2.2", {}});
    const UpdaterFacts ahead = updater.facts(now);
    EXPECT_EQ(ahead.state, "failed");
    EXPECT_EQ(ahead.tag, "v2.2.2");
    // The state holds seconds while the facts give milliseconds, hence the factor of 1000.
    EXPECT_EQ(ahead.limited_until, (now + 61) * 1000);
    EXPECT_EQ(ahead.error,
              "GitHub is limiting requests from your network right now. Try again in 2 min, or download the "
              "update from the releases page.");
    EXPECT_EQ(updater.facts(now + 60).error,
              "GitHub is limiting requests from your network right now. Try again in 1 min, or "
              "download the update from the releases page.");
    EXPECT_EQ(updater.facts(now + 61).error,
              "GitHub was limiting requests from your network. Try again now, or download "
              "the update from the releases page.");
}

}  // namespace
}  // namespace kelvoranth::selfupdate
