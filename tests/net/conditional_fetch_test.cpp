// The conditional fetch against a real loopback host: what each answer
// becomes, the one header it sends, and the size limit read as limit + 1.
#include "net/etag_cache/fetch.h"

#include <gtest/gtest.h>

#include <string>

#include "net/net_env.h"
#include "platform/env.h"
#include "support/loopback_http.h"

namespace kelvoranth::net::etag_cache {
namespace {

using kv_test::LoopbackHttp;
using kv_test::Reply;

class ConditionalFetch : public ::testing::Test {
protected:
    platform::EnvOverride env{testing::without_proxy_variables()};
    LoopbackHttp host;
};

// "changed <etag> <size>", "not modified" or "failed".
std::string described(const FetchOutcome& outcome) {
    if (const Changed* changed = std::get_if<Changed>(&outcome))
        return "changed " + changed->etag.value_or("(none)") + " " + std::to_string(changed->body.size());
    return std::holds_alternative<NotModified>(outcome) ? "not modified" : "failed";
}

TEST_F(ConditionalFetch, SendsTheStoredTagExactlyAndOnlyThatHeader) {
    host.script("/index.json", {Reply{200, {{"ETag", "W/\"v1\""}}, "{}"}, Reply{304}});
    const FetchOutcome first = fetch_if_changed(host.url("/index.json"), std::nullopt);
    ASSERT_EQ(described(first), "changed W/\"v1\" 2");
    EXPECT_EQ(std::get<Changed>(first).body, "{}");
    EXPECT_EQ(described(fetch_if_changed(host.url("/index.json"), "W/\"v1\"")), "not modified");

    const std::vector<kv_test::Request> log = host.requests();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_FALSE(log[0].headers.contains("if-none-match"));
    EXPECT_EQ(log[1].headers.at("if-none-match"), "W/\"v1\"");
    EXPECT_EQ(log[1].headers.at("user-agent"), "Kelvoranth/2.2.1");
    EXPECT_FALSE(log[1].headers.contains("cookie"));
    EXPECT_FALSE(log[1].headers.contains("authorization"));
}

struct AnswerCase {
    std::string_view name;
    Reply reply;
    std::string_view expected;
};

class FetchAnswer : public ConditionalFetch, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FetchAnswer, BecomesOneOutcome) {
    host.script("/doc", {GetParam().reply});
    EXPECT_EQ(described(fetch_if_changed(host.url("/doc"), std::nullopt)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FetchAnswer,
    ::testing::Values(
        AnswerCase{"without_etag", Reply{200, {}, "[1]"}, "changed (none) 3"},
        AnswerCase{"not_json_is_still_changed", Reply{200, {{"ETag", "\"x\""}}, "<html>"}, "changed \"x\" 6"},
        AnswerCase{"not_modified_without_a_tag_sent", Reply{304}, "not modified"},
        AnswerCase{"not_found", Reply{404, {{"ETag", "\"x\""}}, "{}"}, "failed"},
        AnswerCase{"server_error", Reply{500, {}, "{\"schema\":1}"}, "failed"},
        AnswerCase{"exactly_the_limit", Reply{200, {}, std::string(8'000'000, ' ')}, "changed (none) 8000000"},
        AnswerCase{"one_byte_over", Reply{200, {}, std::string(8'000'001, ' ')}, "failed"},
        AnswerCase{"cut_short", Reply{200, {}, "{\"sch", {}, 500}, "failed"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ConditionalFetch, ABodyThatStallsFailsWhenTheTimeIsUp) {
    host.script("/doc", {Reply{200, {{"ETag", "\"s\""}}, "{\"sch", {}, 500, false, true}});
    // A shorter limit than the real one, so the test need not wait it out.
    EXPECT_EQ(described(fetch_if_changed(host.url("/doc"), std::nullopt, std::chrono::milliseconds(300))), "failed");
}

TEST_F(ConditionalFetch, FollowsARedirectToTheDocument) {
    host.script("/old", {Reply{301, {{"Location", "/new"}}}});
    host.script("/new", {Reply{200, {{"ETag", "\"n\""}}, "{}"}});
    EXPECT_EQ(described(fetch_if_changed(host.url("/old"), std::nullopt)), "changed \"n\" 2");
}

TEST_F(ConditionalFetch, AnUnusableAddressOrAStoppedHostFails) {
    EXPECT_EQ(described(fetch_if_changed("not a link", std::nullopt)), "failed");
    std::string gone;
    {
        LoopbackHttp stopped;
        gone = stopped.url("/index.json");
    }
    EXPECT_EQ(described(fetch_if_changed(gone, std::nullopt)), "failed");
}

}  // namespace
}  // namespace kelvoranth::net::etag_cache
