// Rules checked on the page this build embeds, whatever files it holds today.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/page_assets.h"
#include "app/page_serving.h"
#include "app/security_policy.h"
#include "policy_hash.h"

namespace kelvoranth::app {
namespace {

// Checks the embedded table against what the serving functions answer for it. Script and style
// names are read from the table or from the start page's HTML, so a rebuilt page with other file
// names needs no change here. Only the start page's key, its root element and the /assets/ prefix
// are fixed.
TEST(EmbeddedPage, KeysAreSortedUniqueAndRooted) {
    const PageTable& table = embedded_page();
    ASSERT_FALSE(table.entries.empty());
    // Finds the first neighbours whose left key is not below the right one, so two equal keys fail
    // as well as a wrong order.
    EXPECT_TRUE(std::ranges::adjacent_find(table.entries, std::ranges::greater_equal{}, &PageEntry::key) ==
                table.entries.end());
    for (const PageEntry& entry : table.entries) {
        SCOPED_TRACE(entry.key);
        EXPECT_TRUE(entry.key.starts_with('/'));
        EXPECT_EQ(entry.key.find('\\'), std::string_view::npos);
        EXPECT_EQ(get(table, entry.key).lookup, PageLookup::found);
    }
}

TEST(EmbeddedPage, StartPageHasNoInlineCodeAndItsPolicyHashesEveryScript) {
    const PageTable& table = embedded_page();
    std::vector<std::string> expected;
    for (const PageEntry& entry : table.entries)
        if (entry.key.ends_with(".js")) expected.push_back(expected_policy_hash(get(table, entry.key).bytes));
    // With no script at all, two empty lists would compare equal below.
    ASSERT_FALSE(expected.empty());
    std::ranges::sort(expected);
    // Exact equality: a hash beyond those of the .js entries, such as one for an inline script,
    // fails too.
    EXPECT_EQ(script_hashes(table, "/index.html"), expected);
    EXPECT_TRUE(style_hashes(table, "/index.html").empty());

    std::string script_src = "script-src 'self'";
    for (const std::string& hash : expected) script_src += " " + hash;
    for (const std::string_view request : {"/", "", "/library"}) {
        SCOPED_TRACE(request);
        const PageResponse response = serve_page(table, request);
        EXPECT_EQ(response.key, "/index.html");
        EXPECT_EQ(response.content_type, "text/html");
        EXPECT_EQ(response.content_security_policy, policy_text(content_security_policy()) + "; " + script_src);
    }
}

TEST(EmbeddedPage, StartPageLoadsItsScriptAndStyleFromTheTable) {
    const PageTable& table = embedded_page();
    const std::string html = get(table, "/index.html").bytes;
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
    for (const std::string_view marker : {"src=\"/assets/", "href=\"/assets/"}) {
        const std::size_t at = html.find(marker);
        ASSERT_NE(at, std::string::npos) << marker;
        // Steps over the attribute but keeps the folder: for src the marker has 13 characters and
        // /assets/ 8, so the key starts 5 after the match.
        const std::size_t start = at + marker.size() - std::string_view("/assets/").size();
        const std::string key = html.substr(start, html.find('"', start) - start);
        const PageResponse response = serve_page(table, key);
        // Paths can be answered with the start page, as /library is above, so the key shows that
        // the file itself came back.
        EXPECT_EQ(response.key, key);
        EXPECT_EQ(response.content_type, key.ends_with(".js") ? "text/javascript" : "text/css");
    }
}

}  // namespace
}  // namespace kelvoranth::app
