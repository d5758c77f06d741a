/*
 * Sends request paths through serve_page against one shared page table and compares the chosen
 * key, content type, fallback log and security policy. The log doubles as a record of the search,
 * so its length tells how many further names were tried. Hashes expected in the policy are worked
 * out from the script and style text itself, not read from the table. Damaged data and percent
 * decoding are checked apart from the path table.
 */
#include <gtest/gtest.h>

#include "app/page_assets.h"
#include "app/page_serving.h"
#include "policy_hash.h"
#include "support/row_name.h"

namespace kelvoranth::app {
// Declared outside the unnamed namespace: inside it, this would name another function with
// internal linkage, and the link would fail.
const PageTable& fixture_page();
}

namespace kelvoranth::app {
namespace {

struct ServeCase {
    std::string_view request;
    std::string_view served_key;
    std::string_view content_type;
    // Lines expected in the debug log, one for each name tried after the first: 0 for a direct
    // hit, 3 when the search ends at /index.html.
    std::size_t fallbacks;
};

// GoogleTest finds this by argument type. The quotes keep the empty request visible in a failure
// message.
void PrintTo(const ServeCase& row, std::ostream* out) { *out << '"' << row.request << '"'; }

class ServePage : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServePage, AnswersFromTheTable) {
    const ServeCase& row = GetParam();
    const PageResponse response = serve_page(fixture_page(), row.request);
    ASSERT_FALSE(response.failed);
    EXPECT_EQ(response.key, row.served_key);
    EXPECT_EQ(response.content_type, row.content_type);
    EXPECT_EQ(response.debug_log.size(), row.fallbacks);
    // A policy must be there for HTML and absent for everything else, so this compares both ways
    // in each row.
    EXPECT_EQ(response.content_security_policy.has_value(), row.served_key.ends_with(".html"));
}

// The query and fragment play no part in the lookup. A good escape is decoded before it, so
// /read%20me.txt hits directly, while the cut-off escape in /read%2 stays as text, matches nothing
// and ends at the index.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServePage,
    ::testing::Values(
        ServeCase{"/", "/index.html", "text/html", 0}, ServeCase{"", "/index.html", "text/html", 0},
        ServeCase{"/index.html", "/index.html", "text/html", 0}, ServeCase{"/library", "/index.html", "text/html", 3},
        ServeCase{"/library/shelf?x=1#top", "/index.html", "text/html", 3},
        ServeCase{"/docs", "/docs.html", "text/html", 1}, ServeCase{"/guide/", "/guide/index.html", "text/html", 2},
        ServeCase{"/assets/main-1a2b3c4d.js", "/assets/main-1a2b3c4d.js", "text/javascript", 0},
        ServeCase{"/assets/index-9c0d1e2f.css", "/assets/index-9c0d1e2f.css", "text/css", 0},
        ServeCase{"/logo.svg", "/logo.svg", "image/svg+xml", 0}, ServeCase{"/shot.webp", "/shot.webp", "image/webp", 0},
        ServeCase{"/assets/face.woff2", "/assets/face.woff2", "font/woff2", 0},
        ServeCase{"/read%20me.txt", "/read me.txt", "application/octet-stream", 0},
        ServeCase{"/read%2", "/index.html", "text/html", 3}),
    kv_test::row_name_by(&ServeCase::request));

// The trailing slash is gone from the logged name, and guide.html is tried before
// guide/index.html.
TEST(ServePage, LogsEachFallbackWithTheMissingAndTriedName) {
    const PageResponse response = serve_page(fixture_page(), "/guide/");
    ASSERT_EQ(response.debug_log.size(), 2u);
    EXPECT_EQ(response.debug_log[0], "asset `guide` not found; fallback to guide.html");
    EXPECT_EQ(response.debug_log[1], "asset `guide` not found; fallback to guide/index.html");
}

TEST(ServePage, ReturnsTheFileBytesUncompressed) {
    EXPECT_EQ(serve_page(fixture_page(), "/assets/main-1a2b3c4d.js").body, "export const main = 1;\n");
    EXPECT_EQ(get(fixture_page(), "/read me.txt").bytes, "plain words\n");
    EXPECT_EQ(get(fixture_page(), "/absent").lookup, PageLookup::missing);
}

// The nonces fill only the script list, so style-src gains its inline hash and no nonce.
TEST(ServePage, HtmlPolicyListsScriptHashesInlineHashesAndNonces) {
    const PageResponse response = serve_page(fixture_page(), "/", InjectedNonces{{"111", "222"}, {}});
    const std::string main_hash = expected_policy_hash("export const main = 1;\n");
    const std::string chunk_hash = expected_policy_hash("export const chunk = 2;\n");
    // The file hashes are expected in text order, whichever file they belong to. std::minmax
    // returns references, so both hashes must be named variables that outlive the pair.
    const auto [first, second] = std::minmax(main_hash, chunk_hash);
    const std::string inline_script = expected_policy_hash("window.started = true;");
    const std::string inline_style = expected_policy_hash("body { margin: 0; }");
    EXPECT_EQ(*response.content_security_policy,
              "default-src 'self'; "
              "img-src 'self' asset: http://asset.localhost https://github.com https://avatars.githubusercontent.com "
              "https://raw.githubusercontent.com https://opengraph.githubassets.com "
              "https://user-images.githubusercontent.com https://brannimore.github.io data: blob:; "
              "style-src 'self' 'unsafe-inline' " +
                  inline_style +
                  "; "
                  "font-src 'self' data:; connect-src ipc: http://ipc.localhost; "
                  "script-src 'self' 'nonce-111' 'nonce-222' " +
                  first + " " + second + " " + inline_script);
}

// The two script files count for both pages; /index.html adds its own inline script, making three.
TEST(ServePage, InlineHashesBelongToTheirOwnPage) {
    EXPECT_EQ(script_hashes(fixture_page(), "/docs.html").size(), 2u);
    EXPECT_EQ(script_hashes(fixture_page(), "/index.html").size(), 3u);
    EXPECT_TRUE(style_hashes(fixture_page(), "/docs.html").empty());
}

// The name is found but its four bytes do not unpack. That is reported as damaged, not missing,
// and fails the request instead of starting the fallbacks.
TEST(ServePage, DamagedEntryFailsTheRequest) {
    static constexpr unsigned char garbage[] = {0xFF, 0xFF, 0xFF, 0xFF};
    static constexpr PageEntry entries[] = {{"/index.html", 0, sizeof garbage, 40}};
    const PageTable table{entries, garbage, {}, {}};
    EXPECT_TRUE(serve_page(table, "/").failed);
    EXPECT_EQ(get(table, "/index.html").lookup, PageLookup::damaged);
}

// Hex digits work in either case. An escape with a wrong digit or cut off by the end is copied
// unchanged.
TEST(PercentDecode, DecodesEscapesAndKeepsBrokenOnes) {
    EXPECT_EQ(percent_decode("a%20b%2Fc%e2%82%ac"), "a b/c\xE2\x82\xAC");
    EXPECT_EQ(percent_decode("100%"), "100%");
    EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
}

}  // namespace
}  // namespace kelvoranth::app
