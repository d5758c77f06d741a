// The HTTP client against a real loopback host: caps read as cap + 1, a body
// that stops short, redirects followed by hand (http and https only, a
// limit), the final answer's headers, the resolver hook as the only name
// lookup, the proxy order, TLS trusted only through the test's authority,
// the client's own sentence for each failure, and the proxy setting's rules.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "net/http/failure_text.h"
#include "net/http/http.h"
#include "net/http/name_lookup.h"
#include "platform/env.h"
#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kelvoranth::net::http {
namespace {

using kv_test::LoopbackHttp;
using kv_test::Reply;

// No proxy from the machine's own environment reaches these tests.
platform::EnvValues no_proxy_variables() {
    return {{"ALL_PROXY", std::nullopt},   {"all_proxy", std::nullopt},  {"HTTPS_PROXY", std::nullopt},
            {"https_proxy", std::nullopt}, {"HTTP_PROXY", std::nullopt}, {"http_proxy", std::nullopt},
            {"NO_PROXY", std::nullopt},    {"no_proxy", std::nullopt}};
}

class HttpClient : public ::testing::Test {
protected:
    platform::EnvOverride env{no_proxy_variables()};
    LoopbackHttp host;
    Agent agent = [] {
        Agent a;
        a.whole_timeout = std::chrono::seconds(20);
        return a;
    }();

    std::expected<Response, std::string> get(const std::string& path, std::uint64_t cap = 1000) {
        return fetch(agent, {Method::get, host.url(path), {}, cap});
    }
};

TEST_F(HttpClient, ReadsAtMostTheCapAndOneByte) {
    host.script("/exact", {Reply{200, {}, "12345"}});
    host.script("/long", {Reply{200, {}, std::string(100'000, 'x')}});
    auto exact = get("/exact", 5);
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(exact->body, "12345");
    EXPECT_FALSE(exact->body_error);
    auto long_body = get("/long", 5);
    ASSERT_TRUE(long_body) << long_body.error();
    EXPECT_EQ(long_body->body, "xxxxxx");
    EXPECT_FALSE(long_body->body_error);
}

TEST_F(HttpClient, ABodyShorterThanItsLengthIsAnAnswerWithABodyError) {
    host.script("/short", {Reply{200, {{"ETag", "\"e\""}}, "only this", {}, 5000}});
    auto answer = get("/short");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->status, 200);
    ASSERT_TRUE(answer->body_error);
    EXPECT_EQ(*answer->body_error, "The server's answer ended early");
    EXPECT_EQ(answer->header("etag"), "\"e\"");
}

TEST_F(HttpClient, FollowsRedirectsByHandAndKeepsTheLastAnswersHeaders) {
    agent.max_redirects = 5;
    host.script("/a", {Reply{302, {{"Location", "/b?x=1"}, {"X-Hop", "first"}}}});
    host.script("/b", {Reply{301, {{"location", host.url("/c")}, {"X-Hop", "second"}}}});
    host.script("/c", {Reply{200, {{"X-Hop", "last"}, {"X-Only-Last", "yes"}}, "done"}});
    auto answer = get("/a#frag");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->body, "done");
    EXPECT_EQ(answer->final_url, host.url("/c"));
    EXPECT_EQ(answer->header("x-hop"), "last");
    EXPECT_EQ(answer->header("X-ONLY-LAST"), "yes");
    EXPECT_EQ(host.requests().size(), 3U);
}

TEST_F(HttpClient, WithoutRedirectsA3xxComesBackAsItIs) {
    host.script("/moved", {Reply{301, {{"Location", "/elsewhere"}}}});
    auto answer = get("/moved");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->status, 301);
    EXPECT_EQ(answer->header("Location"), "/elsewhere");
    EXPECT_EQ(host.requests().size(), 1U);
}

struct RefusedRedirect {
    std::string name;
    std::vector<std::string> locations;  // /r0 points at the first, /r1 at the second...
    std::string description_part;
    std::size_t requests;
};

class RedirectRefusals : public HttpClient, public ::testing::WithParamInterface<RefusedRedirect> {};

TEST_P(RedirectRefusals, FailWithoutFetchingTheTarget) {
    agent.max_redirects = 2;
    const RefusedRedirect& row = GetParam();
    for (std::size_t i = 0; i < row.locations.size(); ++i)
        host.script("/r" + std::to_string(i), {Reply{302, {{"Location", row.locations[i]}}}});
    host.script("/target", {Reply{200, {}, "secret"}});
    auto answer = get("/r0");
    ASSERT_FALSE(answer) << answer->body;
    EXPECT_NE(answer.error().find(row.description_part), std::string::npos) << answer.error();
    EXPECT_EQ(host.requests().size(), row.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectRefusals,
    ::testing::Values(RefusedRedirect{"file_scheme", {"file:///etc/passwd"}, "\"file\"", 1},
                      RefusedRedirect{"ftp_scheme", {"ftp://127.0.0.1/target"}, "\"ftp\"", 1},
                      RefusedRedirect{"past_the_limit", {"/r1", "/r2", "/target"}, "more than 2 redirects", 3}),
    kv_test::RowName{});

TEST_F(HttpClient, AResolverHookIsTheOnlyNameLookup) {
    // ".invalid" never resolves anywhere: reaching the host proves curl used
    // the hook's answer and looked nothing up itself.
    std::vector<std::string> asked;
    agent.resolver = [&](const std::string& name) -> std::expected<std::vector<std::string>, std::string> {
        asked.push_back(name);
        if (name == "codehost.invalid") return std::vector<std::string>{"127.0.0.1"};
        return std::unexpected("refused by the hook: " + name);
    };
    agent.max_redirects = 3;
    const std::string base = "http://codehost.invalid:" + std::to_string(host.port());
    host.script("/start", {Reply{302, {{"Location", "http://other.invalid:" + std::to_string(host.port()) + "/x"}}}});
    host.script("/plain", {Reply{200, {}, "reached"}});

    auto reached = fetch(agent, {Method::get, base + "/plain", {}, 100});
    ASSERT_TRUE(reached) << reached.error();
    EXPECT_EQ(reached->body, "reached");
    EXPECT_EQ(host.requests().back().headers.at("host"), "codehost.invalid:" + std::to_string(host.port()));

    auto refused = fetch(agent, {Method::get, base + "/start", {}, 100});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "refused by the hook: other.invalid");
    EXPECT_EQ(asked, (std::vector<std::string>{"codehost.invalid", "codehost.invalid", "other.invalid"}));
}

TEST_F(HttpClient, TheProxyIsTheFirstSetVariableAndTheHookSeesItsHost) {
    // HTTPS_PROXY comes before HTTP_PROXY and http_proxy; an empty ALL_PROXY counts as not set.
    platform::EnvOverride proxies({{"ALL_PROXY", ""},
                                   {"HTTPS_PROXY", "http://proxy.invalid:" + std::to_string(host.port())},
                                   {"HTTP_PROXY", "http://wrong.invalid:1"},
                                   {"http_proxy", "http://wrong.invalid:2"}});
    std::vector<std::string> asked;
    agent.resolver = [&](const std::string& name) -> std::expected<std::vector<std::string>, std::string> {
        asked.push_back(name);
        return std::vector<std::string>{"127.0.0.1"};
    };
    // The loopback host stands in for the proxy: it sees the whole address.
    host.script("http://files.invalid/file.bin", {Reply{200, {}, "via proxy"}});
    auto answer = fetch(agent, {Method::get, "http://files.invalid/file.bin", {}, 100});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->body, "via proxy");
    EXPECT_EQ(asked, std::vector<std::string>{"proxy.invalid"});
}

TEST_F(HttpClient, SendsNoEncodingRequestAndTheGivenHeaders) {
    host.script("/h", {Reply{200, {}, "ok"}});
    ASSERT_TRUE(fetch(agent, {Method::get, host.url("/h"), {{"X-One", "1"}}, 10}));
    const auto headers = host.requests().back().headers;
    EXPECT_EQ(headers.at("user-agent"), "Kelvoranth/2.2.1");
    EXPECT_EQ(headers.at("x-one"), "1");
    EXPECT_EQ(headers.count("accept-encoding"), 0U);
}

// Each failure is one sentence of the client's own, which the translator
// knows: none of the HTTP library's English, nor its detail repeating the host.
TEST_F(HttpClient, NoAnswerIsTheClientsOwnSentence) {
    auto refused = fetch(agent, {Method::get, "http://127.0.0.1:1/", {}, 10});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The server did not take the connection");

    // No resolver hook: the library looks the name up itself.
    auto unknown = fetch(agent, {Method::get, "http://nowhere.invalid/", {}, 10});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "The server's name could not be found");
    EXPECT_EQ(look_up_name("nowhere.invalid"), LookupAnswer(std::unexpected(unknown.error())));

    // An answer that stalls past the read time-out: the head arrived, the body's failure is told.
    Reply stalled{200, {}, "12345"};
    stalled.announced_length = 100;
    stalled.stalls = true;
    host.script("/stalled", {stalled});
    agent.read_timeout = std::chrono::seconds(1);
    auto slow = get("/stalled");
    ASSERT_TRUE(slow) << slow.error();
    EXPECT_EQ(slow->body_error, "The server did not answer in time");

    EXPECT_FALSE(fetch(agent, {Method::get, "file:///etc/hostname", {}, 10}));
    EXPECT_EQ(failure_text(9999), "The transfer failed (network error 9999)");
}

TEST(HttpClientTls, TrustsOnlyTheAuthorityItIsGiven) {
    platform::EnvOverride env{no_proxy_variables()};
    LoopbackHttp web{kv_test::Tls{}};
    web.script("/page", {Reply{200, {}, "secure"}});
    Agent agent;
    agent.whole_timeout = std::chrono::seconds(20);
    EXPECT_TRUE(web.url("/page").starts_with("https://127.0.0.1:"));

    // An authority the system does not know is refused by default.
    auto untrusted = fetch(agent, {Method::get, web.url("/page"), {}, 100});
    ASSERT_FALSE(untrusted);
    EXPECT_EQ(untrusted.error(), "The server's certificate is not trusted");
    agent.trusted_authorities = web.trusted_authorities();
    auto answer = fetch(agent, {Method::get, web.url("/page"), {}, 100});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->body, "secure");
}

struct ProxyCase {
    std::string name;
    std::string text;
    bool valid;
};

class ProxySetting : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxySetting, IsExportedOnlyWhenValid) { EXPECT_EQ(valid_proxy_url(GetParam().text), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(Texts, ProxySetting,
                         ::testing::Values(ProxyCase{"plain", "http://proxy.example:3128", true},
                                           ProxyCase{"one_slash", "http://proxy.example:3128/", true},
                                           ProxyCase{"default_port_written", "http://proxy.example:80", true},
                                           ProxyCase{"no_port", "http://proxy.example", false},
                                           ProxyCase{"port_zero", "http://proxy.example:0", false},
                                           ProxyCase{"credentials", "http://user:pass@proxy.example:3128", false},
                                           ProxyCase{"path", "http://proxy.example:3128/x", false},
                                           ProxyCase{"query", "http://proxy.example:3128/?a=1", false},
                                           ProxyCase{"https", "https://proxy.example:3128", false},
                                           ProxyCase{"socks", "socks5://proxy.example:1080", false}),
                         kv_test::RowName{});

TEST(ProxyAddress, TheClientTakesItsOwnSchemesAndBareAddresses) {
    EXPECT_TRUE(accepts_proxy_address("127.0.0.1:3128"));
    EXPECT_TRUE(accepts_proxy_address("socks5h://proxy.example:1080"));
    EXPECT_FALSE(accepts_proxy_address("ftp://proxy.example:21"));
    EXPECT_FALSE(accepts_proxy_address(""));
}

}  // namespace
}  // namespace kelvoranth::net::http
