// The download agent against a real loopback host, reached only as the proxy
// (HTTP_PROXY) for names only it knows: private hosts refused on the first
// hop and on every redirect before they are asked, the redirect limit, hops
// to other schemes, the proxy's own host let through (also when its variable
// has no scheme or capitals), a name whose lookup mixes public and private
// addresses, and the sentences the player reads.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "download/download_agent.h"
#include "download/download_sentences.h"
#include "download/link_admission.h"
#include "download/private_address_resolver.h"
#include "download/system_resolver.h"
#include "net/http/failure_text.h"
#include "platform/env.h"
#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kelvoranth::download {
namespace {

using kv_test::LoopbackHttp;
using kv_test::Reply;

constexpr std::string_view private_sentence = private_network_sentence;
constexpr std::string_view web_sentence = only_web_links_sentence;
// Known only to the loopback host in its proxy role.
constexpr std::string_view builds = "http://builds.example.test";

platform::EnvValues no_proxy_variables() {
    platform::EnvValues values;
    for (const std::string_view name : proxy_env_names) values.emplace(name, std::nullopt);
    values.emplace("NO_PROXY", std::nullopt);
    values.emplace("no_proxy", std::nullopt);
    return values;
}

std::string replaced(std::string text, std::string_view marker, const std::string& value) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

// A lookup that knows only these names; any other name fails, so a test
// sees when something was looked up that should not have been.
SystemResolver names(std::map<std::string, std::vector<std::string>> table) {
    return [table = std::move(table)](const std::string& name) -> std::expected<std::vector<std::string>, std::string> {
        if (const auto found = table.find(name); found != table.end()) return found->second;
        return std::unexpected("no such name: " + name);
    };
}

// What the player would read, or "ok:" and the body.
std::string outcome(const DownloadAgent& agent, const std::string& link) {
    auto answer = agent.fetch({net::http::Method::get, link, {}, 1024});
    return answer ? "ok:" + answer->body : transport_failure_sentence(answer.error());
}

class DownloadAgentTest : public ::testing::Test {
protected:
    platform::EnvOverride clean_env{no_proxy_variables()};
    SystemResolverOverride no_lookups{names({})};
    LoopbackHttp host;

    // Nothing the refused hop named reached the host, under any form of
    // address, and no request carried a user name or password.
    void expect_never_requested(std::string_view part) const {
        for (const kv_test::Request& request : host.requests()) {
            EXPECT_TRUE(request.target.find(part) == std::string::npos) << "asked for " << request.target;
            EXPECT_FALSE(request.headers.contains("authorization")) << "credentials sent for " << request.target;
        }
    }
};

struct HopCase {
    std::string name;
    bool through_proxy;
    // The answer of /r0, /r1, ... in turn is a redirect to these ("{port}":
    // the host's port); /target answers "the build".
    std::vector<std::string> locations;
    std::string expected;
    std::size_t requests;
};

class Hops : public DownloadAgentTest, public ::testing::WithParamInterface<HopCase> {};

TEST_P(Hops, EndWithTheSentenceAndNeverAskTheRefusedHost) {
    const HopCase& row = GetParam();
    const std::string port = std::to_string(host.port());
    // The loopback host is private itself: without the proxy it is reached
    // only as the refused direct link.
    const std::string base = row.through_proxy ? std::string(builds) : "";
    std::optional<platform::EnvOverride> proxy;
    if (row.through_proxy) proxy.emplace(platform::EnvValues{{"HTTP_PROXY", host.url("")}});
    for (std::size_t i = 0; i < row.locations.size(); ++i)
        host.script(base + "/r" + std::to_string(i),
                    {Reply{302, {{"Location", replaced(row.locations[i], "{port}", port)}}}});
    host.script(base + "/target", {Reply{200, {}, "the build"}});

    const DownloadAgent agent = download_agent();
    const std::string start = row.through_proxy ? base + "/r0" : host.url("/r0");
    EXPECT_EQ(outcome(agent, start), row.expected);
    EXPECT_EQ(host.requests().size(), row.requests);
    expect_never_requested("/secret");
    if (!row.expected.starts_with("ok:")) expect_never_requested("/target");
}

std::vector<std::string> chain_to_target(int redirects) {
    std::vector<std::string> locations;
    for (int i = 1; i < redirects; ++i) locations.push_back("/r" + std::to_string(i));
    locations.emplace_back("/target");
    return locations;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Hops,
    ::testing::Values(
        HopCase{"direct_loopback_link", false, {"/target"}, std::string(private_sentence), 0},
        HopCase{"redirect_to_loopback_secret", true, {"http://127.0.0.1:{port}/secret"}, std::string(private_sentence), 1},
        HopCase{"redirect_to_loopback_in_another_form",
                true,
                {"http://0x7f.1:{port}/secret"},
                std::string(private_sentence),
                1},
        HopCase{"redirect_to_localhost_name", true, {"http://localhost:{port}/secret"}, std::string(private_sentence), 1},
        HopCase{"second_redirect_to_ten_net", true, {"/r1", "http://10.0.0.1/secret"}, std::string(private_sentence), 2},
        HopCase{"redirect_to_ipv6_loopback", true, {"http://[::1]:{port}/secret"}, std::string(private_sentence), 1},
        // A password in a hop would go out as an Authorization header, and on
        // as the address the offer shows: refused as the link itself would be.
        HopCase{"redirect_to_user_and_password",
                true,
                {"http://user:pw@builds.example.test/secret"},
                std::string(web_sentence),
                1},
        HopCase{
            "redirect_to_user_name_alone", true, {"http://user@builds.example.test/secret"}, std::string(web_sentence), 1},
        HopCase{
            "redirect_to_password_alone", true, {"http://:pw@builds.example.test/secret"}, std::string(web_sentence), 1},
        HopCase{"scheme_relative_redirect_with_password",
                true,
                {"//user:pw@builds.example.test/secret"},
                std::string(web_sentence),
                1},
        HopCase{"second_redirect_with_password",
                true,
                {"/r1", "http://user:pw@builds.example.test/secret"},
                std::string(web_sentence),
                2},
        HopCase{"redirect_to_file_scheme",
                true,
                {"file:///etc/passwd"},
                "Could not reach that link: Redirect to protocol \"file\" refused: only http and https are followed",
                1},
        HopCase{"eleven_redirects", true, chain_to_target(11),
                "Could not reach that link: Number of redirects hit maximum amount: more than 10 redirects", 11},
        HopCase{"ten_redirects", true, chain_to_target(10), "ok:the build", 11}),
    kv_test::RowName{});

struct ProxyCase {
    std::string name;
    // "{port}": the loopback host's port.
    std::string value;
};

class ThroughTheProxy : public DownloadAgentTest, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ThroughTheProxy, ItsPrivateHostPassesAndAbsoluteRequestsReachIt) {
    // The proxy's name, when it has one, is looked up here like any other.
    SystemResolverOverride proxy_name{names({{"proxy.example.test", {"127.0.0.1"}}})};
    platform::EnvOverride proxy{{{"HTTP_PROXY", replaced(GetParam().value, "{port}", std::to_string(host.port()))}}};
    host.script(std::string(builds) + "/latest", {Reply{302, {{"Location", "/Game-1.2.zip"}}}});
    host.script(std::string(builds) + "/Game-1.2.zip", {Reply{200, {}, "zip bytes"}});

    EXPECT_EQ(outcome(download_agent(), std::string(builds) + "/latest"), "ok:zip bytes");
    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].target, std::string(builds) + "/Game-1.2.zip");
    EXPECT_EQ(requests[1].headers.at("user-agent"), "Kelvoranth/2.2.1");
}

INSTANTIATE_TEST_SUITE_P(Table, ThroughTheProxy,
                         ::testing::Values(ProxyCase{"url", "http://127.0.0.1:{port}"},
                                           // curl takes a proxy without a scheme as http; so must the resolver.
                                           ProxyCase{"without_scheme", "127.0.0.1:{port}"},
                                           ProxyCase{"name_in_capitals", "http://PROXY.Example.TEST:{port}/"}),
                         kv_test::RowName{});

TEST_F(DownloadAgentTest, AnAddressWithAUserNameOrPasswordIsNeverAsked) {
    platform::EnvOverride proxy{{{"HTTP_PROXY", host.url("")}}};
    host.script(std::string(builds) + "/secret", {Reply{200, {}, "the build"}});
    const DownloadAgent agent = download_agent();
    for (const char* link : {"http://user:pw@builds.example.test/secret", "http://user@builds.example.test/secret",
                             "http://:pw@builds.example.test/secret"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(outcome(agent, link), web_sentence);
    }
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(DownloadAgentTest, ANameWithOnePrivateAddressAmongPublicOnesIsRefused) {
    SystemResolverOverride lookups{names({{"mixed.example.test", {"203.0.113.9", "10.0.0.7"}}})};
    // The same resolver the agent builds: were it to pass the name, the agent
    // would connect to the public address, which no test may do.
    ASSERT_FALSE(PrivateAddressResolver(proxy_hosts()).resolve("mixed.example.test"));
    EXPECT_EQ(outcome(download_agent(), "http://mixed.example.test/build.zip"), private_sentence);
}

struct ProxyHostsCase {
    std::string name;
    platform::EnvValues variables;
    std::vector<std::string> expected;
};

class ProxyHosts : public ::testing::TestWithParam<ProxyHostsCase> {};

TEST_P(ProxyHosts, OneEntryPerVariableWithAHost) {
    platform::EnvOverride clean{no_proxy_variables()};
    platform::EnvOverride variables{GetParam().variables};
    EXPECT_EQ(proxy_hosts(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProxyHosts,
    ::testing::Values(ProxyHostsCase{"none_set", {}, {}},
                      ProxyHostsCase{"http_url", {{"HTTP_PROXY", "http://127.0.0.1:8080"}}, {"127.0.0.1"}},
                      ProxyHostsCase{"without_scheme_reads_as_http", {{"http_proxy", "127.0.0.1:3128"}}, {"127.0.0.1"}},
                      ProxyHostsCase{"in_variable_order_lower_cased",
                                     {{"http_proxy", "socks5h://[::1]:1080"},
                                      {"ALL_PROXY", "http://Proxy.EXAMPLE.test:1"},
                                      {"HTTPS_PROXY", "https://u:p@10.1.2.3"}},
                                     {"proxy.example.test", "10.1.2.3", "[::1]"}},
                      ProxyHostsCase{"duplicates_kept",
                                     {{"ALL_PROXY", "http://p.example:1"}, {"all_proxy", "http://p.example:2"}},
                                     {"p.example", "p.example"}},
                      ProxyHostsCase{"unreadable_values_skipped",
                                     {{"ALL_PROXY", ""},
                                      {"all_proxy", "http://"},
                                      {"HTTPS_PROXY", "http://\xff.example:1"},
                                      {"https_proxy", "http://a b:1"},
                                      {"HTTP_PROXY", "http://ok.example:1"}},
                                     {"ok.example"}}),
    kv_test::RowName{});

struct ResolveCase {
    std::string name;
    std::string host;
    // The addresses given back, or the failure's text.
    std::vector<std::string> addresses;
    std::string error = {};
};

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, RefusesWhenAnyAddressIsPrivateUnlessTheHostIsAProxy) {
    const PrivateAddressResolver resolver({"127.0.0.1", "proxy.lan", "[::1]"},
                                          names({{"files.example.test", {"203.0.113.9", "2001:db8::1"}},
                                                 {"mixed.example.test", {"203.0.113.9", "10.0.0.7"}},
                                                 {"v6.example.test", {"2001:db8::1", "fe80::1"}},
                                                 {"mapped.example.test", {"::ffff:192.168.1.5"}},
                                                 {"edge.example.test", {"100.128.0.1", "172.32.0.1", "240.0.0.1"}},
                                                 {"proxy.lan", {"192.168.1.2"}},
                                                 {"odd.example.test", {"not-an-address"}}}));
    const ResolveCase& row = GetParam();
    const auto answer = resolver.resolve(row.host);
    if (row.error.empty()) {
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(*answer, row.addresses);
    } else {
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), row.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Resolve,
    ::testing::Values(
        ResolveCase{"public_name", "files.example.test", {"203.0.113.9", "2001:db8::1"}},
        ResolveCase{"just_outside_the_ranges", "edge.example.test", {"100.128.0.1", "172.32.0.1", "240.0.0.1"}},
        ResolveCase{"one_private_among_public", "mixed.example.test", {}, "private network address"},
        ResolveCase{"ipv6_link_local_among_public", "v6.example.test", {}, "private network address"},
        ResolveCase{"ipv4_mapped_private", "mapped.example.test", {}, "private network address"},
        // Addresses stand for themselves: the lookup, which knows none, is not asked.
        ResolveCase{"private_address", "10.0.0.1", {}, "private network address"},
        ResolveCase{"private_ipv6_address", "[fc00::1]", {}, "private network address"},
        ResolveCase{"proxy_address", "127.0.0.1", {"127.0.0.1"}},
        ResolveCase{"proxy_ipv6_address_in_brackets", "[::1]", {"::1"}},
        ResolveCase{"proxy_name_with_port", "proxy.lan:3128", {"192.168.1.2"}},
        ResolveCase{"lookup_failure_unchanged", "gone.example.test", {}, "no such name: gone.example.test"},
        ResolveCase{"answer_that_is_no_address",
                    "odd.example.test",
                    {},
                    "Could not resolve host: odd.example.test (the lookup gave \"not-an-address\")"}),
    kv_test::RowName{});

TEST(SystemResolver, LooksUpNumericNamesWithoutTheNetwork) {
    const auto answer = system_resolver()("127.0.0.1");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, std::vector<std::string>{"127.0.0.1"});
}

// ".invalid" is reserved never to stand for an address: the lookup fails on
// any machine, and the player reads the launcher's sentence, not the system's.
TEST(SystemResolver, SaysANameThatStandsForNothingInTheLaunchersWords) {
    const auto answer = system_resolver()("nothing-here.invalid");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), net::http::unresolved_host_text);
}

struct SizeCase {
    std::string name;
    std::uint64_t bytes;
    std::string gigabytes;
};

class SizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeLimit, NamesTheSizeInDecimalGigabytes) {
    EXPECT_EQ(size_limit_sentence(GetParam().bytes),
              "The file is " + GetParam().gigabytes + " GB, more than the 8 GB the launcher downloads.");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SizeLimit,
    ::testing::Values(SizeCase{"nine_billion", 9'000'000'000, "9.0"},
                      SizeCase{"one_byte_over_the_limit", max_download_bytes + 1, "8.6"},
                      SizeCase{"half_a_tenth_rounds_up", 8'650'000'000, "8.7"},
                      SizeCase{"just_under_half_a_tenth", 8'649'999'999, "8.6"},
                      SizeCase{"largest_size", std::numeric_limits<std::uint64_t>::max(), "18446744073.7"}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::download
