// Link admission: one table of pasted links and what the check answers, plus
// the address ranges at their edges.
#include <gtest/gtest.h>

#include "download/link_admission.h"

namespace kelvoranth::download {
namespace {

constexpr std::string_view web = only_web_links_sentence;
constexpr std::string_view local = private_network_sentence;
constexpr std::string_view mega = mega_sentence;

struct AdmissionCase {
    const char* name;
    std::string_view link;
    std::string_view expected;  // the admitted link as written back, or the refusal
};

class Admission : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(Admission, AdmitsOrRefusesWithItsSentence) {
    const AdmissionCase& c = GetParam();
    const auto result = check_download_link(c.link);
    const std::string got = result ? result->href() : result.error();
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Admission,
    ::testing::Values(
        AdmissionCase{"plain_https", "https://example.org/game.zip", "https://example.org/game.zip"},
        AdmissionCase{"scheme_in_capitals", "HTTP://Example.ORG/A.zip", "http://example.org/A.zip"},
        AdmissionCase{"public_ipv4", "http://100.128.0.1/x", "http://100.128.0.1/x"},
        AdmissionCase{"just_below_link_local", "http://169.1.2.3/x", "http://169.1.2.3/x"},
        AdmissionCase{"just_past_private_172", "http://172.32.0.1/x", "http://172.32.0.1/x"},
        AdmissionCase{"reserved_but_not_broadcast", "http://240.0.0.1/x", "http://240.0.0.1/x"},
        AdmissionCase{"site_local_v6_accepted", "http://[fec0::1]/x", "http://[fec0::1]/x"},
        AdmissionCase{"v4_compatible_v6_accepted", "http://[::10.0.0.1]/x", "http://[::a00:1]/x"},
        AdmissionCase{"mega_name_elsewhere", "https://notmega.nz.example.com/f", "https://notmega.nz.example.com/f"},
        AdmissionCase{"older_mega_subdomain", "https://www.mega.co.nz/f", "https://www.mega.co.nz/f"},
        AdmissionCase{"international_name", "https://bücher.example/f", "https://xn--bcher-kva.example/f"},

        AdmissionCase{"empty", "", web}, AdmissionCase{"blank", "   ", web},
        AdmissionCase{"no_scheme", "example.org/game.zip", web}, AdmissionCase{"ftp", "ftp://example.org/game.zip", web},
        AdmissionCase{"file", "file:///etc/passwd", web}, AdmissionCase{"ssh", "ssh://git@example.org/a/b", web},
        AdmissionCase{"user_name", "https://player@example.org/a.zip", web},
        AdmissionCase{"password_without_user", "https://:secret@example.org/a.zip", web},
        AdmissionCase{"bad_port", "https://example.org:99999/a", web},

        AdmissionCase{"loopback", "http://127.0.0.1/a", local}, AdmissionCase{"loopback_v6", "http://[::1]/a", local},
        AdmissionCase{"unspecified_v6", "http://[::]/a", local},
        AdmissionCase{"mapped_private", "http://[::ffff:192.168.1.5]/a", local},
        AdmissionCase{"shared_space", "http://100.100.0.1/a", local},
        AdmissionCase{"link_local", "http://169.254.10.10/a", local},
        AdmissionCase{"multicast", "http://224.0.0.1/a", local},
        AdmissionCase{"broadcast", "http://255.255.255.255/a", local},
        AdmissionCase{"this_network", "http://0.0.0.0/a", local}, AdmissionCase{"private_10", "http://10.1.2.3/a", local},
        AdmissionCase{"private_172_top", "http://172.31.255.255/a", local},
        AdmissionCase{"one_decimal_number", "http://2130706433/a", local},
        AdmissionCase{"hex_and_short_form", "http://0x7f.1/a", local},
        AdmissionCase{"octal_form", "http://0177.0.0.1/a", local},
        AdmissionCase{"unique_local_v6", "http://[fd12::1]/a", local},
        AdmissionCase{"link_local_v6", "http://[fe80::1]/a", local},
        AdmissionCase{"multicast_v6", "http://[ff02::1]/a", local},
        AdmissionCase{"localhost_trailing_dot", "http://localhost./a", local},
        AdmissionCase{"localhost_capitals", "http://LOCALHOST/a", local},
        AdmissionCase{"under_localhost", "http://app.localhost/a", local},
        AdmissionCase{"dot_local", "http://printer.local/a", local},
        AdmissionCase{"dot_internal", "http://build.corp.internal/a", local},
        AdmissionCase{"single_label", "http://router/a", local},
        AdmissionCase{"single_label_like_mega", "http://mega/a", local},

        AdmissionCase{"mega_main", "https://mega.nz/file/abc", mega},
        AdmissionCase{"mega_subdomain", "https://www.MEGA.nz./file/abc", mega},
        AdmissionCase{"mega_older_exact", "https://mega.co.nz/#!abc", mega}),
    [](const ::testing::TestParamInfo<AdmissionCase>& row) { return std::string(row.param.name); });

TEST(Admission, RefusedFileHostsAreSettings) {
    RefusedFileHosts hosts;
    hosts.mega_domain = "files.test";
    hosts.mega_older_domain = "old-files.test";
    EXPECT_EQ(check_download_link("https://a.files.test/x", hosts).error(), mega_sentence);
    EXPECT_EQ(check_download_link("https://old-files.test/x", hosts).error(), mega_sentence);
    EXPECT_TRUE(check_download_link("https://mega.nz/x", hosts).has_value());
}

TEST(PrivateAddress, NamesAreNoAddresses) {
    EXPECT_FALSE(is_private_address(net::Host::make_domain("localhost")));
    EXPECT_TRUE(is_private_address(net::Host::make_ipv4(0x7f000001)));
    EXPECT_FALSE(is_private_address(net::Host::make_ipv4(0x64800000)));  // 100.128.0.0
    EXPECT_TRUE(is_private_address(net::Host::make_ipv4(0x647fffff)));   // 100.127.255.255
}

}  // namespace
}  // namespace kelvoranth::download
