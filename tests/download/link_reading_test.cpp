// Probe headers, link rewrites and share-page scanners.
#include <gtest/gtest.h>

#include <limits>

#include <string>

#include "download/file_names.h"
#include "download/link_rewrite.h"
#include "download/probe_headers.h"
#include "download/share_pages.h"
#include "platform/windows_texts.h"

namespace kelvoranth::download {
namespace {

net::Url url(std::string_view text) { return net::parse_url(text).value(); }

net::http::Response answer(long status, std::vector<net::http::Header> headers) {
    net::http::Response response;
    response.status = status;
    response.final_url = "https://files.example.test/final";
    response.headers = std::move(headers);
    return response;
}

TEST(ContentDisposition, FileNameRules) {
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"attachment; filename=\"build.zip\"; filename*=UTF-8''Build%20final.zip", "Build final.zip"},
        {"attachment; filename=build.zip; filename*=UTF-8''..%2F..%2Fevil.exe", "evil.exe"},
        {"attachment; filename=build.zip; filename*=UTF-8''CON", std::nullopt},
        {"attachment; filename=\"a/b\\c.zip\"", "c.zip"},
        {"attachment; filename=first.zip; filename=second.zip", "second.zip"},
        {"attachment; filename*=\"UTF-8''%e4%bd%a0.zip\"", "\xE4\xBD\xA0.zip"},
        {"attachment; filename*=UTF-8''100%.zip", "100%.zip"},
        {"attachment; FILENAME=x.zip", std::nullopt},
        {"inline", std::nullopt},
    };
    for (const auto& [value, name] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(content_disposition_file_name(value), name);
    }
    EXPECT_EQ(content_disposition_file_name("attachment; filename=" + std::string(200, 'a') + ".zip"),
              std::string(120, 'a'));
}

TEST(ProbeHeaders, VersionStamps) {
    for (const auto& [value, version] : {std::pair{"Wed, 21 Oct 2015 07:28:00 GMT", "2015-10-21 07:28"},
                                         {"Mon, 3 Feb 2025 09:05:10 GMT", "2025-02-03 09:05"},
                                         {"  2024-01-02 ", "2024-01-02"},
                                         {"Mon, 3 feb 2025 09:05:10 GMT", "Mon, 3 feb 2025 09:05:10 GMT"}}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(last_modified_version(value), version);
    }
    EXPECT_EQ(etag_version("W/\"5f8a1c2b9e7d4a3f\""), "5f8a1c2b9e7d");
    EXPECT_EQ(etag_version("\"abc\""), "abc");
}

TEST(ProbeHeaders, ReadsAnswersIntoTheProbe) {
    LinkProbe probe = new_link_probe("https://files.example.test/start");
    read_probe_headers(probe, answer(200, {{"Content-Length", "300"},
                                           {"content-type", "application/zip"},
                                           {"Content-Disposition", "attachment; filename=game.zip"},
                                           {"ETag", "\"abcdef0123456789\""}}));
    EXPECT_EQ(probe.url, "https://files.example.test/final");
    EXPECT_EQ(probe.size, 300u);
    EXPECT_EQ(probe.content_type, "application/zip");
    EXPECT_EQ(probe.file_name, "game.zip");
    EXPECT_EQ(probe.version, "abcdef012345");
    EXPECT_FALSE(probe.accepts_ranges);

    // A 206 never sets the size from its length; a name that is refused keeps
    // the earlier name; nothing clears the range mark.
    read_probe_headers(probe, answer(206, {{"content-length", "1024"},
                                           {"accept-ranges", "bytes"},
                                           {"content-disposition", "attachment; filename*=UTF-8''NUL.zip"}}));
    EXPECT_EQ(probe.size, 300u);
    EXPECT_EQ(probe.file_name, "game.zip");
    EXPECT_TRUE(probe.accepts_ranges);
    read_probe_headers(probe, answer(200, {{"content-length", "12x"}, {"accept-ranges", "none"}}));
    EXPECT_EQ(probe.size, 300u);
    EXPECT_TRUE(probe.accepts_ranges);
    EXPECT_EQ(probe.version, "abcdef012345");
}

TEST(FileNames, SafeNameFromTheLastSegment) {
    const std::pair<std::string, std::optional<std::string>> rows[] = {
        {"C:\\builds\\game.zip", "game.zip"}, {"https://h/p/", std::nullopt}, {"NUL.txt", std::nullopt},
        {"  spaced.zip ", "spaced.zip"},      {"a%2Fb.zip", "a%2Fb.zip"},
    };
    for (const auto& [text, name] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(safe_file_name_from_url(text), name);
    }
    // Content-Length goes through the platform layer's one number reader.
    constexpr auto any = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(platform::parse_unsigned("+5000000", any), 5000000u);
    EXPECT_EQ(platform::parse_unsigned("18446744073709551616", any), std::nullopt);
    EXPECT_EQ(platform::parse_unsigned(" 5", any), std::nullopt);
    EXPECT_EQ(platform::parse_unsigned("*", any), std::nullopt);
}

TEST(RewriteDownloadLink, TheThreeRewrites) {
    const ShareHosts hosts = ShareHosts::from(net::public_service_hosts());
    const std::pair<const char*, const char*> rows[] = {
        {"https://github.com/o/r/blob/main/dist/game.zip?x=1", "https://github.com/o/r/raw/main/dist/game.zip?x=1"},
        {"https://github.com/o/r/blob/main", "https://github.com/o/r/blob/main"},
        {"https://www.dropbox.com/s/abc/game.zip?dl=0&raw=1&x=2", "https://www.dropbox.com/s/abc/game.zip?x=2&dl=1"},
        {"https://dropbox.com/s/abc/g.zip", "https://dropbox.com/s/abc/g.zip?dl=1"},
        {"https://sub.dropbox.com/s/abc/g.zip", "https://sub.dropbox.com/s/abc/g.zip"},
        {"https://drive.google.com/file/d/AbC-_1/view",
         "https://drive.usercontent.google.com/download?id=AbC-_1&export=download&confirm=t"},
        {"https://docs.google.com/uc?export=x&id=Q9",
         "https://drive.usercontent.google.com/download?id=Q9&export=download&confirm=t"},
        {"https://drive.google.com/file/d/a.b/view", "https://drive.google.com/file/d/a.b/view"},
        {"https://drive.google.com/open?x=1", "https://drive.google.com/open?x=1"},
    };
    for (const auto& [link, target] : rows) {
        SCOPED_TRACE(link);
        EXPECT_EQ(rewrite_download_link(url(link), hosts).href(), target);
    }
    EXPECT_EQ(offer_host_label(url("https://www.www.Example.COM/x")), "example.com");
}

TEST(HtmlAttribute, PlainSubstringSearch) {
    EXPECT_EQ(html_attribute(R"(<input data-name="d" name="n">)", "name"), "d");
    EXPECT_EQ(html_attribute(R"(<a href="x&amp;y">)", "href"), "x&amp;y");
    EXPECT_EQ(html_attribute(R"(<a href="open)", "href"), std::nullopt);
    EXPECT_EQ(html_attribute(R"(<a HREF="x">)", "href"), std::nullopt);
}

TEST(ConfirmFormLink, BuildsTheSubmittedLink) {
    const net::Url page = url("https://drive.google.com/file/d/x/view");
    const std::string confirm = R"(<html><form id="f" action="/download?a=1&amp;b=2" method="get">
        <input type="hidden" name="id" value="X1"><input type="hidden" name="export" value="down load">
        <input type="hidden" name="confirm" value="t&amp;u"><input type="submit" value="Go"></form>
        <input name="after" value="form">)";
    EXPECT_EQ(confirm_form_link(confirm, page)->href(),
              "https://drive.google.com/download?a=1&b=2&id=X1&export=down+load&confirm=t%26amp%3Bu");
    EXPECT_EQ(confirm_form_link(R"(<form action="/d"><input type="submit" value="Go"></form>)", page), std::nullopt);
    EXPECT_EQ(confirm_form_link("<p>no form</p>", page), std::nullopt);
    // A loopback action is kept: the admission check refuses it before any probe.
    EXPECT_EQ(confirm_form_link(R"(<form action="http://127.0.0.1:8080/x"><input name="a" value="b">)", page)->href(),
              "http://127.0.0.1:8080/x?a=b");
}

TEST(DownloadLinksInPage, CollectsDistinctFileLinks) {
    const net::Url page = url("https://example.test/p/index.html");
    const std::string html = R"(<a href="builds/game.zip">x</a> <A HREF='https://example.test/p/builds/game.zip'>
        <a href=https://example.test/p/builds/game.zip>y</a><a href="/B.ZIP"><a href="/Setup.Exe">
        <a href="/x.7z"><a href="/x.rar"><a href="/m.json"><a href="/get?f=a.zip"><a href="ftp://h/a.zip">
        <a href=/tool.AppImage><a href="/i.msi?x=1#y"><a href="/open.zip)";
    std::vector<std::string> found;
    for (const net::Url& link : download_links_in_page(page, html)) found.push_back(link.href());
    EXPECT_EQ(found, (std::vector<std::string>{"https://example.test/p/builds/game.zip", "https://example.test/B.ZIP",
                                               "https://example.test/Setup.Exe", "https://example.test/tool.AppImage",
                                               "https://example.test/i.msi?x=1#y", "https://example.test/open.zip"}));
    std::string many;
    for (int i = 0; i < 80; ++i) many += "<a href=\"/b" + std::to_string(i) + ".zip\">";
    const auto links = download_links_in_page(page, many);
    ASSERT_EQ(links.size(), most_page_links);
    EXPECT_EQ(links.back().href(), "https://example.test/b49.zip");
}

TEST(IsCloudShareHost, HostRules) {
    const ShareHosts hosts = ShareHosts::from(net::public_service_hosts());
    for (const auto& [link, share] : {std::pair{"https://dropbox.com/s", true},
                                      {"https://www.DROPBOX.com/s", true},
                                      {"https://docs.google.com/x", true},
                                      {"https://drive.google.com/x", true},
                                      {"https://mydrive.google.com/x", true},
                                      {"https://dropbox.com.evil.test/", false},
                                      {"https://notdropbox.com/", false},
                                      {"https://sub.docs.google.com/", false}}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(is_cloud_share_host(url(link), hosts), share);
    }
}

}  // namespace
}  // namespace kelvoranth::download
