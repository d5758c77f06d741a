// What the Node table cannot show: the host record callers judge addresses
// by, the error kinds, and bytes that are not UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "net/url.h"
#include "support/row_name.h"

namespace {

using kelvoranth::net::Host;
using kelvoranth::net::HostKind;
using kelvoranth::net::HostSyntax;
using kelvoranth::net::parse_host;
using kelvoranth::net::parse_url;
using kelvoranth::net::UrlError;

// Checks what callers read from a parsed link apart from its href: the host record with its kind
// and address, the error kind of a refused link, and the encoded path, query and credentials. Two
// parameterised suites run tables of links through parse_url, one expecting a host record and the
// other an error. The plain tests after them cover parse_host called directly, broken UTF-8, path
// segments and credentials. Each test parses its own links, so the tests share no state and need
// no order.
struct HostCase {
    std::string_view link;
    Host expected;
};

class UrlHostRecord : public ::testing::TestWithParam<HostCase> {};

TEST_P(UrlHostRecord, CarriesTheAddressARequestWouldReach) {
    const auto url = parse_url(GetParam().link);
    ASSERT_TRUE(url.has_value()) << GetParam().link;
    ASSERT_TRUE(url->host().has_value());
    EXPECT_EQ(*url->host(), GetParam().expected) << GetParam().link;
}

// Takes the groups in written order. For [FE80::1:2] the "::" fills five zero groups, giving
// v6(0xfe80, 0, 0, 0, 0, 0, 1, 2).
constexpr std::array<std::uint16_t, 8> v6(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                                          std::uint16_t e, std::uint16_t f, std::uint16_t g, std::uint16_t h) {
    return {a, b, c, d, e, f, g, h};
}

// In the http rows the last number fills the bytes that are left: 0x7f.1 is 7f, then 1 over three
// bytes, 0x7f000001, the same address as decimal 2130706433. A leading 0 means octal, so
// 0300.0250.1.5 is 192.168.1.5. One closing dot is dropped from an IPv4 address (100.100.0.1.) but
// stays in a domain (localhost.). An IPv4 tail inside brackets becomes the last two groups, 0xc0a8
// and 0x105.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UrlHostRecord,
    ::testing::Values(HostCase{"http://127.0.0.1/", Host::make_ipv4(0x7f000001)},
                      HostCase{"http://2130706433/", Host::make_ipv4(0x7f000001)},
                      HostCase{"http://0x7f.1/", Host::make_ipv4(0x7f000001)},
                      HostCase{"http://0300.0250.1.5/", Host::make_ipv4(0xc0a80105)},
                      HostCase{"http://100.100.0.1./", Host::make_ipv4(0x64640001)},
                      HostCase{"http://[::1]/", Host::make_ipv6(v6(0, 0, 0, 0, 0, 0, 0, 1))},
                      HostCase{"http://[::ffff:192.168.1.5]/", Host::make_ipv6(v6(0, 0, 0, 0, 0, 0xffff, 0xc0a8, 0x105))},
                      HostCase{"http://[FE80::1:2]/", Host::make_ipv6(v6(0xfe80, 0, 0, 0, 0, 0, 1, 2))},
                      HostCase{"http://LocalHost./", Host::make_domain("localhost.")},
                      HostCase{"https://bücher.example/", Host::make_domain("xn--bcher-kva.example")},
                      // Other schemes keep the host as written: no number forms, no case folding.
                      HostCase{"ssh://git@Example.COM/o/n", Host::make_opaque("Example.COM")},
                      HostCase{"ssh://10.0.0.1/o/n", Host::make_opaque("10.0.0.1")},
                      HostCase{"ssh://[::1]:22/o/n", Host::make_ipv6(v6(0, 0, 0, 0, 0, 0, 0, 1))},
                      HostCase{"git:///o/n", Host::make_empty()}, HostCase{"file:///etc/x", Host::make_empty()}),
    kv_test::RowName{});

TEST(UrlHostText, OpaqueHostReadsAsSpecialOnRequest) {
    // A git or ssh link's host judged as a request would judge it.
    const auto url = parse_url("ssh://0x7F.1/o/n");
    ASSERT_TRUE(url.has_value());
    // hostname() gives the ssh host as text, and this second reading with the special syntax turns
    // that text into an address.
    const auto host = parse_host(url->hostname(), HostSyntax::special);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(host->kind, HostKind::ipv4);
    EXPECT_EQ(host->ipv4, 0x7f000001u);

    EXPECT_EQ(parse_host("Example.COM", HostSyntax::special)->name, "example.com");
    EXPECT_EQ(parse_host("Example.COM", HostSyntax::opaque)->name, "Example.COM");
    // Empty text is an error in the special syntax but a kind of its own in the opaque one.
    EXPECT_EQ(parse_host("", HostSyntax::special).error(), UrlError::missing_host);
    EXPECT_EQ(parse_host("", HostSyntax::opaque)->kind, HostKind::empty);
    // An opening bracket starts an IPv6 address in the opaque syntax too, so this is an error and
    // not an opaque name.
    EXPECT_EQ(parse_host("[", HostSyntax::opaque).error(), UrlError::invalid_ipv6);
    EXPECT_EQ(parse_host("[::1]", HostSyntax::special)->serialize(), "[::1]");
}

struct ErrorCase {
    std::string_view link;
    UrlError error;
};

class UrlParseError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UrlParseError, NamesWhatWasWrong) {
    const auto url = parse_url(GetParam().link);
    // Stops the row here if the link parsed, because the lines below read error().
    ASSERT_FALSE(url.has_value()) << GetParam().link;
    EXPECT_EQ(url.error(), GetParam().error) << GetParam().link;
    EXPECT_FALSE(describe(url.error()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UrlParseError,
    ::testing::Values(
        ErrorCase{"example.com/owner/name", UrlError::missing_scheme},
        ErrorCase{"https://git@example.com:owner/name.git", UrlError::invalid_port},
        ErrorCase{"http://h:65536/", UrlError::port_out_of_range},
        ErrorCase{"http://h:99999999999999999999/", UrlError::port_out_of_range},
        ErrorCase{"http://user:pass@/", UrlError::missing_host}, ErrorCase{"http://", UrlError::missing_host},
        ErrorCase{"http://exa mple.com/", UrlError::invalid_host}, ErrorCase{"ssh://ho st/x", UrlError::invalid_host},
        ErrorCase{"http://xn--a.example/", UrlError::invalid_domain},
        ErrorCase{"http://1.2.3.4.5/", UrlError::invalid_ipv4}, ErrorCase{"http://256.0.0.1/", UrlError::invalid_ipv4},
        ErrorCase{"http://[1::2::3]/", UrlError::invalid_ipv6}),
    kv_test::RowName{});

TEST(UrlUtf8Input, BrokenBytesReadAsReplacementCharacters) {
    // \xff can start nothing and \xc3 lacks its second byte, so each becomes one U+FFFD and the
    // "(" after them survives. \xe2\x82 is one cut-off sequence and gives a single U+FFFD, as does
    // the lone \xf0 in the hash.
    const auto url = parse_url("http://h/a\xff\xc3(b?\xe2\x82#\xf0");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->pathname(), "/a%EF%BF%BD%EF%BF%BD(b");
    EXPECT_EQ(url->search(), "?%EF%BF%BD");
    EXPECT_EQ(url->hash(), "#%EF%BF%BD");
    // U+FFFD is no valid domain character: the host is refused, not guessed.
    EXPECT_EQ(parse_url("http://a\xff.example/").error(), UrlError::invalid_domain);
}

TEST(UrlPathSegments, AreLeftEncodedAsTheLinkWroteThem) {
    // Callers split branch names out of segments: an encoded '/' must stay "%2F".
    const auto url = parse_url("https://h/o/n/tree/feat%2Fx/./docs/../src");
    ASSERT_TRUE(url.has_value());
    const std::vector<std::string> expected = {"o", "n", "tree", "feat%2Fx", "src"};
    // The two iterators come from separate calls, so path_segments() has to refer to the same
    // stored list both times.
    EXPECT_EQ(std::vector<std::string>(url->path_segments().begin(), url->path_segments().end()), expected);
}

TEST(UrlCredentials, ParsedApartFromTheHost) {
    const auto url = parse_url("socks5://us%65r:p%40ss:w@127.0.0.1:1080");
    ASSERT_TRUE(url.has_value());
    // %65 stays as written although it encodes a plain "e".
    EXPECT_EQ(url->username(), "us%65r");
    // The first colon ends the user name; the second belongs to the password and comes out as %3A.
    EXPECT_EQ(url->password(), "p%40ss%3Aw");
    EXPECT_EQ(url->hostname(), "127.0.0.1");
    EXPECT_EQ(url->port(), 1080);
    EXPECT_TRUE(url->has_credentials());
    EXPECT_FALSE(parse_url("https://h/")->has_credentials());
}

}  // namespace
