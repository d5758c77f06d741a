// The share of a kept session: the payload of the fixture's latest session
// byte for byte and valid, its new-issue link read back by Node's form
// reader, and the 2000-character limit on links that carry the payload.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/bench.h"
#include "bench_test_support.h"
#include "launcher/settings/settings.h"
#include "net/url.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "telemetry/store_records.h"

namespace kelvoranth::bench {
namespace {

namespace fs = std::filesystem;
using testing_support::private_values;

const fs::path fixtures = fs::path(KV_FIXTURES_DIR) / "bench";

// Default hosts give the public page whose address the link tests below spell out in full, so
// changing those defaults means changing the expected links too.
NewIssuePage public_page() {
    auto page = NewIssuePage::from(net::ServiceHosts{});
    EXPECT_TRUE(page);
    return *page;
}

// The latest kept session of the fixture's listed project.
records::SessionRecord fixture_session() {
    // EXPECT is used since ASSERT cannot return a record. When the settings do not load, an empty
    // record is returned, and the failure is already reported with its reason.
    auto saved = settings::read_settings_text(kv_test::read_text(fixtures / "settings.json"));
    EXPECT_TRUE(saved) << (saved ? "" : saved.error().text());
    if (!saved) return {};
    // The key is in lowercase, the same form that project_ref gives for "Owner/My.Game" below. The
    // count of 3 guards the fixture, as the last entry is taken as the latest.
    const std::vector<records::SessionRecord> kept = play_stats::session_records(saved->play_stats, "owner/my.game");
    EXPECT_EQ(kept.size(), 3U);
    return kept.empty() ? records::SessionRecord{} : kept.back();
}

// The reference becomes "owner/my.game", which the expected titles contain, and log is passed as
// false, which is why the share reports no log ready.
BenchPayload fixture_payload() {
    const auto split = run_from_session(fixture_session());
    EXPECT_TRUE(split);
    if (!split) return {};
    return build_payload(split->first, split->second, project_ref("Owner/My.Game", true), false, private_values);
}

// Node's URL and URLSearchParams read the link as a browser does; the link
// goes in on standard input, never through the shell's words.
std::string node_reading(const std::string& link) {
    // The directory has to outlive the command, which reads the link from a file in it.
    const kelvoranth::testing::TempDir temp;
    const fs::path link_file = temp.path() / "link.txt";
    kv_test::write_text(link_file, link);
    // The script stands in single quotes for the shell and so uses only double quotes itself. It
    // prints one array: address, the parameter names in link order, then the three values, the
    // same order as the expected array in the test below.
    const std::string command =
        "node -e 'const u = new URL(require(\"fs\").readFileSync(0, \"utf8\")); "
        "process.stdout.write(JSON.stringify([u.origin + u.pathname, ...u.searchParams.keys(), "
        "u.searchParams.get(\"template\"), u.searchParams.get(\"title\"), u.searchParams.get(\"payload\")]))' < " +
        link_file.native();
    // popen runs the command through a shell, so a node that cannot be found appears as a non-zero
    // status from pclose, not as a null pointer here.
    FILE* node = ::popen(command.c_str(), "r");
    if (node == nullptr) return "NO NODE";
    std::string out;
    std::array<char, 4096> buffer{};
    // Reads in blocks until nothing more arrives, as the payload may exceed one buffer.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), node)) > 0;)
        out.append(buffer.data(), got);
    return ::pclose(node) == 0 ? out : "NODE FAILED: " + out;
}

// Compared as bytes, so any change to a member rule, the order or the number format also needs a
// new payload.json. The schema check then runs on the same text.
TEST(ShareLink, FixtureSessionGivesTheGoldenPayloadThatPassesTheCheck) {
    const std::string text = answers::share_record_value(fixture_payload());
    EXPECT_EQ(text, kv_test::read_text(fixtures / "payload.json"));
    const SchemaChecker checker;
    const std::optional<PayloadIssue> found = validate_payload(text, checker);
    // gtest evaluates the streamed message only when the expectation fails, that is, when an issue
    // exists to be dereferenced.
    EXPECT_FALSE(found) << found->rule << ": " << found->message;
}

// The link is decoded by a separate implementation, so an encoding mistake cannot be hidden by a
// matching one in the project's own reader. In the title a space becomes +, the colon %3A and the
// slash %2F, while the dot stays.
TEST(ShareLink, BrowserFormReaderGetsTemplateTitleAndPayloadBack) {
    const Share share = build_share(fixture_payload(), public_page());
    EXPECT_EQ(share.title, "Benchmark: owner/my.game 0123456");
    EXPECT_TRUE(share.in_link);
    EXPECT_FALSE(share.log_ready);
    EXPECT_TRUE(
        share.url.starts_with("https://github.com/corvulan/kelvoranth-bench/issues/new?template=bench.yml&"
                              "title=Benchmark%3A+owner%2Fmy.game+0123456&payload=%7B%22v%22%3A1%2C"))
        << share.url;
    const json::Value expected(json::Array{json::Value("https://github.com/corvulan/kelvoranth-bench/issues/new"),
                                           json::Value("template"), json::Value("title"), json::Value("payload"),
                                           json::Value("bench.yml"), json::Value(share.title),
                                           json::Value(share.payload)});
    EXPECT_EQ(node_reading(share.url), json::to_text(expected));
}

// Checks the indentation of two spaces per level on a nested list, then parses both texts to show
// that they hold equal values.
TEST(ShareLink, PrettyTextHasTheCompactMembersIndented) {
    const Share share = build_share(fixture_payload(), public_page());
    EXPECT_TRUE(share.pretty.starts_with("{\n  \"v\": 1,\n  \"lv\": \"2.2.1\",\n")) << share.pretty;
    EXPECT_NE(share.pretty.find("\n    \"kp\": [\n      \"vk-oom\",\n      \"my-problem-1\"\n    ],\n"),
              std::string::npos)
        << share.pretty;
    EXPECT_NE(share.pretty.find("\n    \"scale\": 0.85,\n"), std::string::npos) << share.pretty;
    // The same values as the compact text, member for member.
    EXPECT_EQ(*json::parse_text(share.pretty), *json::parse_text(share.payload));
}

// A payload whose full link is exactly `length` characters long: texts of
// plain letters add one character each to the payload and to the link.
BenchPayload payload_with_link_length(std::size_t length) {
    BenchPayload payload = fixture_payload();
    const NewIssuePage page = public_page();
    // The title must equal the one build_share makes for this payload, since its characters count
    // towards the link's length.
    const auto link_length = [&](const BenchPayload& p) {
        return issue_link(page, "Benchmark: owner/my.game 0123456", answers::share_record_value(p)).size();
    };
    // Each pass adds 32 letters plus an encoded comma and two quotes, 9 more, so at most 41
    // characters. As it runs only while more than 64 are lacking, it cannot overshoot the target.
    while (link_length(payload) + 64 < length) {
        if (payload.diag.kp.size() < 16)
            payload.diag.kp.push_back(std::string(32, 'k'));
        else
            payload.diag.fix.push_back(std::string(32, 'f'));
    }
    // Starting from one letter gives a length to measure; the gap is then filled one letter at a
    // time. If the link measures 1,950 and 2,000 is wanted, 50 letters are added. The link must
    // not already be longer, as the subtraction is unsigned.
    payload.cpu = "c";
    payload.cpu += std::string(length - link_length(payload), 'c');
    EXPECT_EQ(link_length(payload), length);
    return payload;
}

// The limit is inclusive. One character more drops the whole payload parameter instead of cutting
// it, leaving template and title in the link, and the Share still holds the payload text.
TEST(ShareLink, LinkOf2000CharactersKeepsThePayloadAndOf2001DropsIt) {
    const Share at_limit = build_share(payload_with_link_length(2000), public_page());
    EXPECT_TRUE(at_limit.in_link);
    EXPECT_EQ(at_limit.url.size(), 2000U);
    EXPECT_NE(at_limit.url.find("&payload="), std::string::npos);

    const Share over = build_share(payload_with_link_length(2001), public_page());
    EXPECT_FALSE(over.in_link);
    EXPECT_EQ(over.url,
              "https://github.com/corvulan/kelvoranth-bench/issues/new?template=bench.yml&"
              "title=Benchmark%3A+owner%2Fmy.game+0123456");
    EXPECT_FALSE(over.payload.empty());
}

TEST(ShareLink, TitleUsesTheShortBuildIdAndTheReferenceUnchanged) {
    // The part up to the first colon is dropped and at most 7 characters of the rest are kept:
    // "abc" is shorter and stays whole, an id without a colon is cut directly, and "a:b:c" loses
    // only its first part.
    EXPECT_EQ(short_build_id("git:0123456789abcdef"), "0123456");
    EXPECT_EQ(short_build_id("zip:abc"), "abc");
    EXPECT_EQ(short_build_id("localbuild42"), "localbu");
    EXPECT_EQ(short_build_id("a:b:c"), "b:c");
    BenchPayload payload = fixture_payload();
    // A hashed reference goes into the title in full; only the build id is shortened.
    payload.p = "h:0123456789abcdef";
    EXPECT_EQ(build_share(payload, public_page()).title, "Benchmark: h:0123456789abcdef 0123456");
}

TEST(ShareLink, OnlyAnAbsoluteHttpsPageOfTheRepositoryIsAccepted) {
    struct Site {
        std::string code_host, repository;
        bool accepted;
    };
    // A port is accepted, but a host with a path, query, fragment or user part is refused, as is
    // an empty one. The repository has to be exactly two plain names, so one name, three names,
    // ".." and a space all fail.
    const std::vector<Site> sites{
        {"github.com", "corvulan/kelvoranth-bench", true},
        {"git.example.org:8443", "team/bench.v2", true},
        {"github.com", "corvulan", false},
        {"github.com", "corvulan/kelvoranth-bench/extra", false},
        {"github.com", "../kelvoranth-bench", false},
        {"github.com", "corvulan/kelvoranth bench", false},
        {"github.com/evil?x=", "corvulan/kelvoranth-bench", false},
        {"evil.example#", "corvulan/kelvoranth-bench", false},
        {"user:pw@github.com", "corvulan/kelvoranth-bench", false},
        {"", "corvulan/kelvoranth-bench", false},
    };
    for (const Site& site : sites) {
        net::ServiceHosts hosts;
        hosts.code_host = site.code_host;
        hosts.bench_repository = site.repository;
        const auto page = NewIssuePage::from(hosts);
        EXPECT_EQ(page.has_value(), site.accepted) << site.code_host << " " << site.repository;
        if (page) {
            EXPECT_EQ(page->address(), "https://" + site.code_host + "/" + site.repository + "/issues/new");
        } else {
            // Every refusal gives the same sentence, whichever part was wrong. error() may be read
            // only in this branch, where there is no page.
            EXPECT_EQ(page.error(), bad_bench_site_sentence);
        }
    }
}

}  // namespace
}  // namespace kelvoranth::bench
