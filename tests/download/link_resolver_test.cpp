// The link resolution against real servers: a loopback host as the proxy
// for names only it knows (`http://builds.example.test/…`, the code host's
// API at `http://api.example.test`), ZIP archives written with libzip and
// read in place, and Git's own smart-HTTP server behind the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "download/download_sentences.h"
#include "download/link_admission.h"
#include "download/link_probe.h"
#include "download/link_requests.h"
#include "download/link_resolver.h"
#include "download/offer_finish.h"
#include "download/system_resolver.h"
#include "net/net_env.h"
#include "net/services/net_services.h"
#include "platform/env.h"
#include "support/git_http_backend.h"
#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/temp_dir.h"
#include "zip/zip_maker.h"

namespace kelvoranth::download {
namespace {

using kv_test::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Neither name has to exist in public DNS. HTTP_PROXY sends the requests to the loopback server,
// which receives the whole URL and answers for whatever host stands in it.
constexpr std::string_view builds_site = "http://builds.example.test";
constexpr std::string_view api = "http://api.example.test";

// Gives the absolute URL, used both as the link to resolve and as the key of a scripted answer. A
// proxied request carries the whole URL, so a key of "/about" alone would not match it.
std::string at(std::string_view path) { return std::string(builds_site) + std::string(path); }

// A file as a web server serves it: its length, ranges, a type.
Reply file_reply(std::string body, std::string type = "application/zip") {
    return Reply{
        .status = 200, .headers = {{"Content-Type", std::move(type)}}, .body = std::move(body), .serves_ranges = true};
}

// Unlike file_reply it offers no ranges, and its type is what marks the answer as a page to be
// searched rather than a file.
Reply page_reply(std::string html) {
    return Reply{200, {{"Content-Type", "text/html; charset=utf-8"}}, std::move(html)};
}

// Puts the resolver behind a proxy the test owns, so each request is both answered and recorded by
// one server. The order of the members matters: inherited proxy variables go first, then the
// server starts, then HTTP_PROXY takes its address, and the services are built last. Destruction
// runs backwards, so the variable is taken back before the server goes away.
class LinkResolution : public ::testing::Test {
protected:
    // Clears the proxy variables of the machine running the tests, since an inherited one could
    // route requests past the loopback server.
    platform::EnvOverride clean{testing::without_proxy_variables()};
    kv_test::LoopbackHttp web;  // every name, as the proxy
    platform::EnvOverride proxy{{{"HTTP_PROXY", web.url("")}}};
    // The lambda runs at once to build the hosts, so that links on github.test count as the code
    // host and its API calls go to the scripted api name.
    net::NetServices services{[] {
        net::ServiceHosts hosts;
        hosts.api_base = std::string(api);
        hosts.code_host = "github.test";
        return hosts;
    }()};

    std::expected<ResolvedLink, std::string> resolve(std::string_view link, ResolveInputs inputs = {}) {
        return resolve_and_download(link, inputs, services);
    }
    // The probe_link reply, or the sentence.
    std::string probed(std::string_view link, std::optional<CardMaker> maker = std::nullopt) {
        // The "error:" prefix lets one string comparison cover both outcomes, and a failing test
        // shows the sentence instead of a bare false.
        auto answer = probe_link(link, LinkProbeOptions{false, maker, std::nullopt}, services);
        return answer ? *answer : "error:" + answer.error();
    }
    // Paths are compared as the proxy saw them, so the prefix has to be an absolute URL such as
    // at("/files/").
    [[nodiscard]] std::vector<kv_test::Request> requests_to(std::string_view prefix) const {
        std::vector<kv_test::Request> found;
        for (kv_test::Request& request : web.requests())
            if (request.path.starts_with(prefix)) found.push_back(std::move(request));
        return found;
    }
};

// Unwraps a resolution that should have ended in a download. ADD_FAILURE marks the test failed but
// does not stop it, so an empty offer comes back and the caller runs on; callers therefore check
// files.size() with ASSERT, or use at(0), before reading a file.
DownloadOffer offer_of(const std::expected<ResolvedLink, std::string>& resolved) {
    if (!resolved) {
        ADD_FAILURE() << "resolution failed: " << resolved.error();
        return {};
    }
    // get_if gives null when the variant holds the Git alternative, which is reported apart from a
    // failed resolution.
    const auto* offer = std::get_if<DownloadOffer>(&*resolved);
    if (offer == nullptr) ADD_FAILURE() << "resolved as Git";
    return offer != nullptr ? *offer : DownloadOffer{};
}

// A success becomes the word "resolved", so comparing with an expected sentence fails with
// readable text and never reads the error of a value that has none.
std::string failure_of(const std::expected<ResolvedLink, std::string>& resolved) {
    return resolved ? std::string("resolved") : resolved.error();
}

// Three builds linked from one page, each telling its card only from the
// inside: the NVIDIA one carries the DLSS library, the AMD one an AMD
// folder, the third nothing.
class ThreeBuildPage : public LinkResolution {
protected:
    void SetUp() override {
        // Two links are relative and one absolute, so the page's own address is needed to complete
        // them. Neither the link texts nor the file names mention a card maker, which leaves the
        // archives' entries as the only source of clues.
        web.script(at("/builds.html"), {page_reply(R"(<html><body>
<a href="/files/build-one.zip">First</a> <a href="/files/build-two.zip">Second</a>
<a href="http://builds.example.test/files/build-three.zip">Third</a></body></html>)")});
        // The noise entry is 300,000 bytes long, more than one 262,144-byte chunk of the reads in
        // place, so this build is not merely a tiny file that one chunk would cover.
        web.script(at("/files/build-one.zip"),
                   {file_reply(kv_test::zip_bytes(
                       {{"Game/Game.exe", kv_test::noise(300'000), true}, {"Game/nvngx_dlss.dll", "dll"}}))});
        web.script(at("/files/build-two.zip"), {file_reply(kv_test::zip_bytes({{"AMD/"}, {"AMD/Game.exe", "x"}}))});
        web.script(at("/files/build-three.zip"), {file_reply(kv_test::zip_bytes({{"Game/Game.exe", "x"}}))});
    }
};

// The AMD card gets index 1 because only build-two leans to amd, and the offer takes its name from
// that file. The whole JSON text is compared, so the order of its keys counts too. Sizes are
// worked out by building the same archives again, which relies on zip_bytes and noise giving the
// same length for the same arguments.
TEST_F(ThreeBuildPage, TheCardMakerPicksItsBuildFromWhatTheArchivesHold) {
    const std::string amd = probed(at("/builds.html"), CardMaker::amd);
    EXPECT_EQ(amd, R"({"kind":"download","name":"build-two","version":null,"host":"builds.example.test",)"
                   R"("link":"http://builds.example.test/builds.html","files":[)"
                   R"({"key":null,"name":"build-one.zip","url":"http://builds.example.test/files/build-one.zip",)"
                   R"("size":)" +
                       std::to_string(kv_test::zip_bytes({{"Game/Game.exe", kv_test::noise(300'000), true},
                                                          {"Game/nvngx_dlss.dll", "dll"}})
                                          .size()) +
                       R"(,"sha256":null,"format":"zip","version":null,"extra":false,)"
                       R"("clues":[{"vendor":"nvidia","kind":"dll","detail":"nvngx_dlss.dll"}],"leans":"nvidia"},)"
                       R"({"key":null,"name":"build-two.zip","url":"http://builds.example.test/files/build-two.zip",)"
                       R"("size":)" +
                       std::to_string(kv_test::zip_bytes({{"AMD/"}, {"AMD/Game.exe", "x"}}).size()) +
                       R"(,"sha256":null,"format":"zip","version":null,"extra":false,)"
                       R"("clues":[{"vendor":"amd","kind":"name","detail":"AMD/"}],"leans":"amd"},)"
                       R"({"key":null,"name":"build-three.zip","url":"http://builds.example.test/files/build-three.zip",)"
                       R"("size":)" +
                       std::to_string(kv_test::zip_bytes({{"Game/Game.exe", "x"}}).size()) +
                       R"(,"sha256":null,"format":"zip","version":null,"extra":false,"clues":[],"leans":null}],)"
                       R"("chosen":1,"decision":"matched","vendor":"amd"})");

    // No archive leans to intel, so the choice falls to the one without any leaning, index 2, and
    // the decision is "neutral" instead of "matched". The offer's name follows the choice to
    // build-three.
    const std::string intel = probed(at("/builds.html"), CardMaker::intel);
    EXPECT_THAT(intel, HasSubstr(R"("name":"build-three","version":null)"));
    EXPECT_THAT(intel, HasSubstr(R"("chosen":2,"decision":"neutral","vendor":"intel"})"));
}

// Every request under /files/ must be a HEAD, the probe's fixed first range, or a chunk of a read
// in place. A GET without a Range header would mean that a whole archive was downloaded just to
// look inside it.
TEST_F(ThreeBuildPage, TheArchivesAreOnlyProbedAndReadInPlace) {
    ASSERT_TRUE(resolve(at("/builds.html"), {CardMaker::amd, std::nullopt, true}));
    const std::vector<kv_test::Request> asked = requests_to(at("/files/"));
    ASSERT_FALSE(asked.empty());
    std::size_t ranged_reads = 0;
    for (const kv_test::Request& request : asked) {
        if (request.method == "HEAD") continue;
        ASSERT_EQ(request.method, "GET") << request.path;
        const auto range = request.headers.find("range");
        ASSERT_NE(range, request.headers.end()) << "a whole download of " << request.path;
        // The probe's own range is shorter than a chunk and belongs to every probed file, so it is
        // left out of the count below.
        if (range->second == probe_range) continue;
        // A read in place asks whole chunks from their start.
        unsigned long long first = 0;
        unsigned long long last = 0;
        // Both ends have to be present. An open range such as "bytes=0-" converts only one number
        // and fails here, before last is used.
        ASSERT_EQ(std::sscanf(range->second.c_str(), "bytes=%llu-%llu", &first, &last), 2) << range->second;
        // Chunks begin at multiples of 262,144: the first is 0-262143, the second 262144-524287.
        EXPECT_EQ(first % 262'144, 0U) << range->second;
        // The end of an HTTP range is inclusive, so a full chunk gives a difference of 262,143. A
        // range that ran backwards would wrap to a huge unsigned number and fail as well.
        EXPECT_LT(last - first, 262'144U) << range->second;
        ++ranged_reads;
    }
    // Three archives have to be opened, and each needs at least one read to list its entries.
    EXPECT_GE(ranged_reads, 3U);
}

// Both links are decided from their text alone: the first is an owner and a repository on the
// configured code host, the second ends in ".git" on an ordinary host. The empty request list
// proves that nothing was asked.
TEST_F(LinkResolution, ARepositoryLinkIsGitWithoutARequest) {
    EXPECT_EQ(probed("http://github.test/owner/game"), R"({"kind":"git"})");
    EXPECT_EQ(probed("http://builds.example.test/team/world.git"), R"({"kind":"git"})");
    EXPECT_TRUE(web.requests().empty());
}

// A link that answers with HTML may still be a repository, so the page alone must not settle it.
// Here Git's server answers below the same address, and that outweighs the page.
TEST_F(LinkResolution, AGitServerBehindAPageIsFoundByItsAdvertisement) {
    kelvoranth::testing::TempDir root;
    // A bare repository named "world" under the served root is what makes the address /git/world/
    // below a real one. This needs a git program on the machine.
    ASSERT_EQ(std::system(("git init -q --bare " + (root.path() / "world").string()).c_str()), 0);
    // Its web view answers the link itself; Git's server everything below.
    web.script("http://git.example.test/git/world/", {page_reply("<html><body>The world's repository</body></html>")});
    // The handler takes the whole prefix, while the page scripted for the exact address above
    // still answers the link itself.
    web.serve("http://git.example.test/git/", kv_test::git_http_handler(root.path(), "http://git.example.test/git"));
    EXPECT_EQ(probed("http://git.example.test/git/world/"), R"({"kind":"git"})");

    // The same page on a server that does not speak Git is only a page.
    web.script(at("/about"), {page_reply("<html><body>No downloads here</body></html>")});
    // This page has neither a download link nor a Git server behind it, so the resolver runs out
    // of readings and says what the link is.
    EXPECT_EQ(probed(at("/about")), "error:That link is a web page, not a download or a Git repository.");
}

// The form is followed by joining its action with its hidden fields, in the order they stand on
// the page, which turns the share page into a direct file address.
TEST_F(LinkResolution, AConfirmPageLeadsToItsFormsFile) {
    // A drive's share page: the link names the drive's domain in passing.
    web.script("http://share.example.test/view", {page_reply(R"(<html><form id="download-form"
action="http://share.example.test/download" method="get"><input type="hidden" name="id" value="abc123">
<input type="hidden" name="confirm" value="t"></form></html>)")});
    Reply file = file_reply(kv_test::zip_bytes({{"Game.exe", "x"}}));
    // The address ends in plain "download", so the file's name and its .zip ending can only come
    // from this header.
    file.headers.emplace_back("Content-Disposition", R"(attachment; filename="Shared Game.zip")");
    web.script("http://share.example.test/download", {file});

    // Scripted answers are found by path without the query, so this link still receives the page
    // scripted for /view.
    const DownloadOffer offer = offer_of(resolve("http://share.example.test/view?from=google.com"));
    ASSERT_EQ(offer.files.size(), 1U);
    EXPECT_EQ(offer.files[0].name, "Shared Game.zip");
    // id comes before confirm, as in the form. The offer keeps this final address, not the one of
    // the page.
    EXPECT_EQ(offer.files[0].url, "http://share.example.test/download?id=abc123&confirm=t");
    EXPECT_EQ(offer.name, "Shared Game");
    EXPECT_EQ(offer.chosen, 0U);

    // A form that sends the player to this PC is refused before it is asked.
    web.script("http://share.example.test/view",
               {page_reply(R"(<form action="http://127.0.0.1:)" + std::to_string(web.port()) +
                           R"(/secret"><input name="confirm" value="t"></form>)")});
    // The new script replaces the earlier one for /view. The form's target is this very loopback
    // server, so a request that slipped through would be recorded and the loop below would find
    // it.
    EXPECT_EQ(failure_of(resolve("http://share.example.test/view?from=google.com")), private_network_sentence);
    for (const kv_test::Request& request : web.requests())
        EXPECT_THAT(request.path, ::testing::Not(HasSubstr("secret")));
}

// The address check has to hold for the link itself and again for each redirect, because a public
// name may answer with a Location that points inward. The proxy also sits on loopback, yet that
// does not count: what is judged is the address being asked for.
TEST_F(LinkResolution, PrivateAndForeignHopsAreRefusedOnTheWay) {
    // Aims at the test's own server with its real port, so that a followed hop would get an answer
    // and be seen, not just fail to connect.
    const std::string secret = "http://127.0.0.1:" + std::to_string(web.port()) + "/secret";
    web.script(at("/moved"), {Reply{302, {{"Location", secret}}}});
    web.script(at("/to-file"), {Reply{302, {{"Location", "file:///etc/passwd"}}}});
    // Scripted by bare path, the form in which a direct request would arrive. Were the check
    // skipped, the resolution could succeed and failure_of would say "resolved".
    web.script("/secret", {file_reply("secret")});

    EXPECT_EQ(failure_of(resolve(secret)), private_network_sentence);
    EXPECT_EQ(failure_of(resolve(at("/moved"))), private_network_sentence);
    // A redirect may not leave the web for another scheme. Only the start of the sentence is
    // compared, which leaves the reason after it open.
    EXPECT_THAT(failure_of(resolve(at("/to-file"))), StartsWith("Could not reach that link: "));
    for (const kv_test::Request& request : web.requests())
        EXPECT_THAT(request.path, ::testing::Not(HasSubstr("secret")));
}

// The host is an allowed one and the file is there to be served, so the user name or password in
// the Location is the only ground for refusal. Both entry points are tried, probe_link and
// resolve_and_download.
TEST_F(LinkResolution, AHopWithAUserNameOrPasswordIsRefusedBeforeItIsAsked) {
    web.script(at("/moved"), {Reply{302, {{"Location", "http://user:pw@builds.example.test/secret.zip"}}}});
    // A user name without a password is enough to be refused.
    web.script(at("/named"), {Reply{302, {{"Location", "http://user@builds.example.test/secret.zip"}}}});
    web.script(at("/secret.zip"), {file_reply(kv_test::zip_bytes({{"Game.exe", "x"}}))});

    EXPECT_EQ(probed(at("/moved")), "error:" + std::string(only_web_links_sentence));
    EXPECT_EQ(failure_of(resolve(at("/named"))), only_web_links_sentence);
    for (const kv_test::Request& request : web.requests()) {
        EXPECT_THAT(request.path, ::testing::Not(HasSubstr("secret")));
        // The name and password must not turn up as a header on some other request either.
        EXPECT_FALSE(request.headers.contains("authorization")) << request.method << " " << request.target;
    }
}

// Runs without the fixture because a proxy would look the name up by itself; only a direct
// connection makes the resolver judge addresses. One private answer refuses the whole name, even
// with a public one listed first, since the connection might use either.
TEST(LinkResolutionWithoutProxy, ANameWithAPrivateAddressAmongItsAnswersIsRefused) {
    platform::EnvOverride clean{testing::without_proxy_variables()};
    SystemResolverOverride mixed{[](const std::string&) -> std::expected<std::vector<std::string>, std::string> {
        return std::vector<std::string>{"93.184.216.34", "10.0.0.1"};
    }};
    net::NetServices services;
    const auto resolved = resolve_and_download("http://mixed.example.test/Game.zip", {}, services);
    EXPECT_EQ(resolved ? std::string("resolved") : resolved.error(), private_network_sentence);
}

// The size is taken from the total in Content-Range, so a 9 GB file is refused after one kilobyte
// and none of it has to exist.
TEST_F(LinkResolution, AFileOverTheLimitIsRefusedBySize) {
    // 4 signature bytes of a ZIP entry and 1,020 zeros make 1,024 bytes, exactly the range 0-1023
    // declared below.
    const std::string head = std::string("PK\x03\x04", 4) + std::string(1020, '\0');
    web.script(at("/Huge.zip"), {Reply{206, {{"Content-Range", "bytes 0-1023/9000000000"}}, head}});
    EXPECT_EQ(failure_of(resolve(at("/Huge.zip"))), "The file is 9.0 GB, more than the 8 GB the launcher downloads.");
}

// A file linked directly is checked for a digest at its own address plus ".sha256". The digest is
// a bonus: when it cannot be had, the file is offered without one.
TEST_F(LinkResolution, ALoneFileTakesTheDigestPublishedBesideIt) {
    const std::string digest(64, 'A');
    web.script(at("/Game.zip"), {file_reply(kv_test::zip_bytes({{"Game.exe", "x"}}))});
    web.script(at("/Game.zip.sha256"), {Reply{200, {}, digest + "  Game.zip\n"}});
    const DownloadOffer offer = offer_of(resolve(at("/Game.zip")));
    ASSERT_EQ(offer.files.size(), 1U);
    // The text had capital letters; the offer holds the digest in lower case, so it can be
    // compared as plain text.
    EXPECT_EQ(offer.files[0].sha256, std::string(64, 'a'));
    EXPECT_EQ(offer.decision, ChoiceDecision::only);
    EXPECT_FALSE(offer.files[0].extra);

    // Answers 404 from now on, which must leave the digest empty and not fail the resolution.
    web.script(at("/Game.zip.sha256"), {Reply{404, {}, "no"}});
    EXPECT_EQ(offer_of(resolve(at("/Game.zip"))).files.at(0).sha256, std::nullopt);
}

// Two addresses are kept apart here: the one asked for, changed so that the host sends the file,
// and the one reported, exactly as the player gave it.
TEST_F(LinkResolution, AShareLinkIsProbedAsTheDownloadButReportedAsGiven) {
    web.script("http://www.dropbox.com/s/abc/Game.zip", {file_reply(kv_test::zip_bytes({{"Game.exe", "x"}}))});
    const DownloadOffer offer = offer_of(resolve("http://www.dropbox.com/s/abc/Game.zip?dl=0&raw=1&x=2"));
    EXPECT_EQ(offer.link, "http://www.dropbox.com/s/abc/Game.zip?dl=0&raw=1&x=2");
    EXPECT_EQ(offer.host, "dropbox.com");
    ASSERT_FALSE(web.requests().empty());
    // dl=0 and raw=1 are taken out, x=2 stays, and dl=1 is added at the end, giving "?x=2&dl=1".
    EXPECT_EQ(web.requests().front().target, "http://www.dropbox.com/s/abc/Game.zip?x=2&dl=1");

    // A page in place of the file gets a sentence about sharing, not the general one about web
    // pages, because a share link is known to stand for a file.
    web.script("http://www.dropbox.com/s/abc/Gone.zip", {page_reply("<html>Sign in to see this file</html>")});
    EXPECT_EQ(failure_of(resolve("http://www.dropbox.com/s/abc/Gone.zip")),
              "The share link did not give a file: it may be wrong, removed, or not shared publicly.");
}

// A release page is never read as HTML. Its owner, repository and tag are turned into a call to
// the API, where the link's /releases/tag/v1.0 becomes /releases/tags/v1.0.
TEST_F(LinkResolution, AReleasePageReadsTheRelease) {
    web.script(
        std::string(api) + "/repos/owner/game/releases/tags/v1.0",
        {Reply{
            200,
            {{"Content-Type", "application/json"}},
            R"({"tag_name":"v1.0","draft":false,"assets":[)"
            R"({"name":"Game-win64.zip","browser_download_url":"https://github.test/owner/game/releases/download/v1.0/Game-win64.zip","size":1000},)"
            R"({"name":"Game-linux.zip","browser_download_url":"https://github.test/owner/game/releases/download/v1.0/Game-linux.zip","size":1000}]})"}});
    // Status 451 means unavailable for legal reasons, and it gets a sentence of its own rather
    // than the one for a missing release.
    web.script(std::string(api) + "/repos/owner/gone/releases/tags/v1.0", {Reply{451, {}, "{}"}});

    const DownloadOffer offer = offer_of(resolve("http://github.test/owner/game/releases/tag/v1.0"));
    ASSERT_EQ(offer.files.size(), 1U);  // the other system's build is left out
    EXPECT_EQ(offer.files[0].name, "Game-win64.zip");
    EXPECT_EQ(offer.version, "v1.0");
    // Nothing is scripted for v9, so the API has no such release, and that is told in the same
    // sentence as a dead link.
    EXPECT_EQ(failure_of(resolve("http://github.test/owner/game/releases/tag/v9")), nothing_found_sentence);
    EXPECT_EQ(failure_of(resolve("http://github.test/owner/gone/releases/tag/v1.0")),
              "GitHub took this project's repository down after a DMCA notice, so it can no longer be downloaded or "
              "updated. An installed copy can still be played.");
    // Only the code host's API was asked: no asset was probed or fetched.
    for (const kv_test::Request& request : web.requests()) EXPECT_THAT(request.path, StartsWith(api));
}

// The probe of one link against scripted answers to its HEAD and its GET.
struct ProbeCase {
    const char* name;
    // A lone reply serves both requests, since the last one scripted is repeated.
    std::vector<Reply> replies;  // the HEAD's, then the GET's
    std::string expected;        // size/ranges/head length, or the sentence
    // Counts the HEAD as well: 1 means that the HEAD settled the matter, 2 that the GET followed.
    std::size_t requests;
};

// Sets up the same proxy as LinkResolution, in the same order, but without services: the probe
// needs only an agent and an address.
class ProbeAnswers : public ::testing::TestWithParam<ProbeCase> {
protected:
    platform::EnvOverride clean{testing::without_proxy_variables()};
    kv_test::LoopbackHttp web;
    platform::EnvOverride proxy{{{"HTTP_PROXY", web.url("")}}};
};

TEST_P(ProbeAnswers, GiveTheFileOrTheSentence) {
    web.script(at("/file"), GetParam().replies);
    const auto probe = probe_download_link(download_agent(), at("/file"));
    // Folds the result into one line, such as "size 300, ranges, head 300", so that files and
    // sentences share one expected field. An unknown size reads "none".
    const std::string seen = probe ? "size " + (probe->size ? std::to_string(*probe->size) : std::string("none")) +
                                         (probe->accepts_ranges ? ", ranges" : "") + ", head " +
                                         std::to_string(probe->head.size())
                                   : probe.error();
    EXPECT_EQ(seen, GetParam().expected);
    EXPECT_EQ(web.requests().size(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ProbeAnswers,
    ::testing::Values(
        ProbeCase{"head_refused_ranged_get_served",
                  {Reply{405}, Reply{206, {{"Content-Range", "bytes 0-1023/5000000"}}, std::string(1024, 'x')}},
                  "size 5000000, ranges, head 1024",
                  2},
        // The host ignores closed ranges but says "Accept-Ranges: bytes".
        ProbeCase{"range_ignored", {Reply{200, {}, std::string(300, 'x')}}, "size 300, ranges, head 300", 2},
        ProbeCase{"long_body_read_only_to_its_first_kilobyte",
                  {Reply{200, {}, std::string(100'000, 'x')}},
                  "size 100000, ranges, head 1024",
                  2},
        ProbeCase{"unknown_total_keeps_the_heads_size",
                  {Reply{200, {}, std::string(2048, 'x')},
                   Reply{206, {{"Content-Range", "bytes 0-1023/*"}}, std::string(1024, 'x')}},
                  "size 2048, ranges, head 1024",
                  2},
        ProbeCase{"head_404_ends_at_once", {Reply{404}}, std::string(nothing_found_sentence), 1},
        ProbeCase{"head_410_ends_at_once", {Reply{410}}, std::string(nothing_found_sentence), 1},
        ProbeCase{"login_on_both",
                  {Reply{403}},
                  "The file needs a login or is not shared publicly (the server answered 403).",
                  2},
        ProbeCase{"server_error_on_the_get", {Reply{200}, Reply{500}}, "The server answered 500 for that link.", 2}),
    kv_test::RowName{});

struct DigestCase {
    const char* name;
    std::string text;
    // Empty means the text is not accepted as a digest, which is not an error.
    std::optional<std::string> expected;
};

class SidecarDigests : public ::testing::TestWithParam<DigestCase> {};

// The first word must be the digest in full: it is neither searched for further on nor cut to
// length.
TEST_P(SidecarDigests, TakeOnlyAWholeFirstWordOf64HexDigits) {
    EXPECT_EQ(sidecar_digest(GetParam().text), GetParam().expected);
}

// Mixes capital and small letters, so the rows also show that the result is brought to lower case,
// as written out in hex64_lower.
const std::string hex64 = "0123456789ABCDEFabcdef0123456789abcdef0123456789ABCDEF0123456789";
const std::string hex64_lower = "0123456789abcdefabcdef0123456789abcdef0123456789abcdef0123456789";

// Dropping the first digit leaves 63 and adding one makes 65; both are refused, so a longer hash
// never passes as its first 64 digits. Blanks before the digest are skipped, and a no-break space
// ends the word just as a plain one does.
INSTANTIATE_TEST_SUITE_P(Texts, SidecarDigests,
                         ::testing::Values(DigestCase{"digest_and_name", hex64 + "  Game.zip\n", hex64_lower},
                                           DigestCase{"digest_alone", hex64, hex64_lower},
                                           DigestCase{"blank_lines_before", "\n\t " + hex64 + "\n", hex64_lower},
                                           DigestCase{"no_break_space_after", hex64 + "\u00a0Game.zip", hex64_lower},
                                           DigestCase{"sixty_three_digits", hex64.substr(1) + " Game.zip", std::nullopt},
                                           DigestCase{"sixty_five_digits", hex64 + "0", std::nullopt},
                                           DigestCase{"not_hex", std::string(63, 'a') + "g", std::nullopt},
                                           DigestCase{"name_first", "Game.zip " + hex64, std::nullopt},
                                           DigestCase{"empty", "", std::nullopt}),
                         kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::download
