// The code-host client against a real loopback API: one row per outcome of
// its failure table and per edge case worth a row, each checking the
// result, the horizon and what reached the host; then the answer cache
// (conditional requests, 304, eviction) and the clock set before 1970.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "manual_clock.h"
#include "net/codehost/client.h"
#include "net_env.h"
#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kelvoranth::github {
namespace {

using kv_test::LoopbackHttp;
using kv_test::Reply;
using testing::ManualClock;

// Sends requests through the client to a loopback server with scripted answers per path. Each
// table row makes one or more calls, then compares the last result as text, the stored horizon
// (the Unix second until which calls are refused unsent) and the number of requests that arrived.
// Fixture tests follow for the answers kept by ETag and for early clocks, and the last test feeds
// headers straight to the rate limit rule. Time comes from a manual clock that starts at this
// second, so horizons can be checked as exact offsets.
constexpr std::uint64_t now = ManualClock::start_second;

// A result as one comparable text.
std::string outcome(const std::expected<std::string, GithubError>& result) {
    if (result) return "body:" + *result;
    const GithubError& error = result.error();
    // The subtraction is unsigned; the cast to a signed number makes a horizon before now print as
    // a small negative offset instead of a huge one.
    if (const auto* limited = std::get_if<RateLimited>(&error))
        return "RateLimited:+" + std::to_string(static_cast<std::int64_t>(limited->until - now));
    if (const auto* status = std::get_if<Status>(&error)) return "Status:" + std::to_string(status->code);
    if (std::holds_alternative<TooLong>(error)) return "TooLong";
    // The error's own text is left out, since it comes from the failed transfer and is no fixed
    // value to compare.
    return "Other";
}

class CodeHostFixture : public ::testing::Test {
protected:
    // Order matters here: the proxy variables are gone before the client exists, so requests go
    // straight to the loopback server, and the clock is built before the override that refers to
    // it.
    platform::EnvOverride env{testing::without_proxy_variables()};
    ManualClock clock;
    platform::ClockOverride clock_override{clock};
    LoopbackHttp api;
    Client client;

    std::expected<std::string, GithubError> get(const std::string& path, std::uint64_t cap = 100) {
        return client.api_get(api.url(path), cap);
    }
    std::size_t sent() const { return api.requests().size(); }
};

// One scripted exchange and its expected outcome. The last fields have defaults, so a row names
// them only when it needs several calls, another cap or a horizon set beforehand.
struct ApiRow {
    std::string name;
    std::vector<Reply> replies;   // the scripted answers to /r, in turn
    std::string expected;         // of the last call
    std::int64_t horizon_offset;  // from now; -1: the horizon stays 0
    std::size_t requests;         // that reached the host, all calls together
    int calls = 1;
    std::uint64_t cap = 100;
    // Set before the first call.
    std::optional<std::int64_t> horizon_before = std::nullopt;
};

class ApiGet : public CodeHostFixture, public ::testing::WithParamInterface<ApiRow> {};

TEST_P(ApiGet, GivesTheResultAndHorizonOfItsRow) {
    const ApiRow& row = GetParam();
    api.script("/r", row.replies);
    // Stores a horizon as if an earlier answer had set it, so that even the first call can be
    // refused unsent.
    if (row.horizon_before) client.note_rate_limit(now + static_cast<std::uint64_t>(*row.horizon_before));
    std::string last;
    for (int i = 0; i < row.calls; ++i) last = outcome(get("/r", row.cap));
    EXPECT_EQ(last, row.expected);
    // The sign is tested before the cast, because -1 as an unsigned number would give a wrong
    // horizon instead of 0.
    EXPECT_EQ(client.horizon(), row.horizon_offset < 0 ? 0 : now + static_cast<std::uint64_t>(row.horizon_offset));
    EXPECT_EQ(sent(), row.requests);
}

using H = std::vector<std::pair<std::string, std::string>>;

// A readable Retry-After is held between 1 and 3600 seconds: 7200 gives 3600 and 0 gives 1. An
// unreadable one, such as -0 or a date, gives 60. A reset time already past gives 1. In the two
// sniff rows the ten bytes of "rate limit" either end at byte 65,536 and are found, or start after
// byte 65,537 and are not. The row with a cap of 10 shows that the caller's cap does not limit
// this search. In the last row the second call is refused unsent, so one request arrives.
INSTANTIATE_TEST_SUITE_P(
    CodeHost, ApiGet,
    ::testing::Values(
        ApiRow{"horizon_in_the_future_sends_nothing", {Reply{200, {}, "x"}}, "RateLimited:+100", 100, 0, 1, 100, 100},
        ApiRow{"body_within_the_cap", {Reply{200, {}, "hello"}}, "body:hello", -1, 1, 1, 5},
        ApiRow{"empty_body_is_a_body", {Reply{200, {}, ""}}, "body:", -1, 1},
        ApiRow{"body_one_byte_past_the_cap", {Reply{200, {}, "hello!"}}, "TooLong", -1, 1, 1, 5},
        ApiRow{"body_that_stops_short", {Reply{200, {}, "part", {}, 100}}, "Other", -1, 1},
        ApiRow{"moved_repository_301_not_followed", {Reply{301, {{"Location", "/elsewhere"}}}}, "Status:301", -1, 1},
        ApiRow{"304_without_a_cached_answer", {Reply{304}}, "Status:304", -1, 1},
        ApiRow{"403_retry_after_7200_is_clamped", {Reply{403, H{{"retry-after", "7200"}}}}, "RateLimited:+3600", 3600, 1},
        ApiRow{"429_retry_after_0", {Reply{429, H{{"Retry-After", "0"}}}}, "RateLimited:+1", 1, 1},
        ApiRow{"429_retry_after_plus_0", {Reply{429, H{{"retry-after", " +0 "}}}}, "RateLimited:+1", 1, 1},
        ApiRow{"429_retry_after_minus_0_is_invalid", {Reply{429, H{{"retry-after", "-0"}}}}, "RateLimited:+60", 60, 1},
        ApiRow{"429_retry_after_0_0_is_invalid", {Reply{429, H{{"retry-after", "0.0"}}}}, "RateLimited:+60", 60, 1},
        ApiRow{"429_retry_after_a_date",
               {Reply{429, H{{"retry-after", "Wed, 21 Oct 2015 07:28:00 GMT"}}}},
               "RateLimited:+60",
               60,
               1},
        ApiRow{"429_without_headers", {Reply{429}}, "RateLimited:+60", 60, 1},
        ApiRow{"403_remaining_0_with_reset",
               {Reply{403, H{{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", std::to_string(now + 900)}}}},
               "RateLimited:+900",
               900,
               1},
        ApiRow{"403_remaining_0_reset_past",
               {Reply{403, H{{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", "5"}}}},
               "RateLimited:+1",
               1,
               1},
        ApiRow{"403_remaining_plus_0_without_reset",
               {Reply{403, H{{"x-ratelimit-remaining", "+0"}}}},
               "RateLimited:+60",
               60,
               1},
        ApiRow{"403_remaining_minus_0_is_invalid", {Reply{403, H{{"x-ratelimit-remaining", "-0"}}}}, "Status:403", -1, 1},
        ApiRow{"403_body_mentions_the_rate_limit",
               {Reply{403, {}, "API RATE LIMIT exceeded for 1.2.3.4"}},
               "RateLimited:+60",
               60,
               1},
        ApiRow{"403_rate_limit_past_the_sniff_cap",
               {Reply{403, {}, std::string(65'537, '.') + "rate limit"}},
               "Status:403",
               -1,
               1,
               1,
               1'000'000},
        ApiRow{"403_rate_limit_within_the_sniff_cap",
               {Reply{403, {}, std::string(65'526, '.') + "rate limit"}},
               "RateLimited:+60",
               60,
               1,
               1,
               10},
        ApiRow{"403_body_without_rate_limit", {Reply{403, {}, "Resource not accessible"}}, "Status:403", -1, 1},
        ApiRow{
            "404_with_remaining_0_keeps_the_horizon", {Reply{404, H{{"x-ratelimit-remaining", "0"}}}}, "Status:404", -1, 1},
        ApiRow{"500", {Reply{500, {}, "oops"}}, "Status:500", -1, 1},
        ApiRow{"200_remaining_0_returns_then_stops_the_next_call",
               {Reply{200, H{{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", std::to_string(now + 500)}},
                      "last one"}},
               "RateLimited:+500",
               500,
               1,
               2}),
    kv_test::RowName{});

TEST_F(CodeHostFixture, AGoodAnswerUnderALimitStillGivesItsBody) {
    api.script("/r",
               {Reply{200, {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", std::to_string(now + 500)}}, "body"}});
    // The answer that uses up the limit is still handed out; its horizon only holds back later
    // calls.
    EXPECT_EQ(outcome(get("/r")), "body:body");
    EXPECT_EQ(client.horizon(), now + 500);
    // Moves the clock to exactly the horizon. The next call goes out, so the limit covers the
    // seconds before the horizon and not that second itself.
    clock.advance(std::chrono::seconds(500));
    EXPECT_EQ(outcome(get("/r")), "body:body");
    // Only one reply was scripted, so the server gave it out twice.
    EXPECT_EQ(sent(), 2U);
}

TEST_F(CodeHostFixture, NoAnswerIsOtherAndChangesNothing) {
    // Relies on nothing listening on port 1 of the loopback address, so the connection fails
    // without an HTTP status.
    auto result = client.api_get("http://127.0.0.1:1/r", 10);
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::holds_alternative<Other>(result.error()));
    EXPECT_FALSE(std::get<Other>(result.error()).text.empty());
    EXPECT_EQ(client.horizon(), 0U);
}

TEST_F(CodeHostFixture, SendsTheFixedHeadersAndThenIfNoneMatch) {
    // The length is given because a string built from the literal alone would end at the zero
    // byte: 6 + 1 + 1 + 5 = 13 bytes.
    const std::string first_body("binary\0\xff body", 13);
    api.script("/r", {Reply{200, {{"ETag", "W/\"abc\""}}, first_body}, Reply{304}});
    EXPECT_EQ(outcome(get("/r")), "body:" + first_body);
    // The host answers 304 without a body this time, so the bytes come from the stored answer,
    // zero byte included.
    EXPECT_EQ(outcome(get("/r")), "body:" + first_body);
    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Kelvoranth/2.2.1");
    EXPECT_EQ(requests[0].headers.at("accept"), "application/vnd.github+json");
    EXPECT_EQ(requests[0].headers.at("x-github-api-version"), "2022-11-28");
    EXPECT_EQ(requests[0].headers.count("if-none-match"), 0U);
    EXPECT_EQ(requests[1].headers.at("if-none-match"), "W/\"abc\"");
}

TEST_F(CodeHostFixture, AnAnswerWithoutAnETagLeavesTheCachedOneAlone) {
    api.script("/r", {Reply{200, {{"ETag", "\"one\""}}, "first"}, Reply{200, {}, "second"}, Reply{304}});
    get("/r");
    EXPECT_EQ(outcome(get("/r")), "body:second");
    // The stored answer is still the first one; a 304 hands it out.
    EXPECT_EQ(outcome(get("/r")), "body:first");
    // The condition sent is still the first answer's tag, so tag and stored body belong together.
    EXPECT_EQ(api.requests().back().headers.at("if-none-match"), "\"one\"");
}

TEST_F(CodeHostFixture, ThirtyThirdAddressEvictsTheOldestAndItsLater304IsAStatus) {
    // Each of the 33 addresses first gives a tagged answer, which gets stored, and then a 304.
    for (int i = 0; i < 33; ++i)
        api.script("/r" + std::to_string(i),
                   {Reply{200, {{"ETag", "\"" + std::to_string(i) + "\""}}, "b" + std::to_string(i)}, Reply{304}});
    // These 32 calls fill the cache, with r0 as the oldest entry.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(outcome(get("/r" + std::to_string(i))), "body:b" + std::to_string(i));
    // A new good answer for one of the 32 replaces it in place.
    api.script("/r5", {Reply{200, {{"ETag", "\"5b\""}}, "b5 again"}, Reply{304}});
    // An address already stored takes no further place. Were it counted as new, r0 would be
    // evicted here instead of by r32.
    EXPECT_EQ(outcome(get("/r5")), "body:b5 again");
    EXPECT_TRUE(client.has_cached_answer(api.url("/r0")));

    // The 33rd address needs a place, and r0 has the oldest stamp.
    EXPECT_EQ(outcome(get("/r32")), "body:b32");
    EXPECT_FALSE(client.has_cached_answer(api.url("/r0")));
    EXPECT_TRUE(client.has_cached_answer(api.url("/r1")));
    // r5 has to be there still, having been stored anew after the first round.
    EXPECT_TRUE(client.has_cached_answer(api.url("/r5")));

    // The evicted address is asked without If-None-Match; a 304 then has no body to give.
    api.script("/r0", {Reply{304}});
    EXPECT_EQ(outcome(get("/r0")), "Status:304");
    EXPECT_EQ(api.requests().back().headers.count("if-none-match"), 0U);
    // A 304 does not refresh a stamp: r1, now the oldest, goes next.
    EXPECT_EQ(outcome(get("/r2")), "body:b2");
    // r32 took the place of r0, and the bare 304 for r0 stored nothing, so the cache is full and
    // one more address evicts another entry.
    api.script("/r33", {Reply{200, {{"ETag", "\"33\""}}, "b33"}});
    get("/r33");
    EXPECT_FALSE(client.has_cached_answer(api.url("/r1")));
    EXPECT_TRUE(client.has_cached_answer(api.url("/r2")));
}

TEST_F(CodeHostFixture, AClockBefore1970StopsEveryCallOnceAHorizonIsStored) {
    api.script("/r", {Reply{200, {}, "x"}});
    clock.set_system_second(-50);
    // A second before 1970 cannot be held in an unsigned number, so it becomes 0 instead of
    // wrapping to a far future time.
    EXPECT_EQ(unix_now(), 0U);
    // No horizon is stored yet, so the call goes out although the clock reads 0.
    EXPECT_EQ(outcome(get("/r")), "body:x");
    // Even the smallest horizon, 1, lies after a clock that reads 0, so the next call is refused
    // and the count of requests stays at 1.
    client.note_rate_limit(1);
    ASSERT_FALSE(get("/r"));
    EXPECT_EQ(sent(), 1U);
}

TEST(RateLimitRule, HorizonsSaturateInsteadOfWrapping) {
    // This is the largest value that fits in 64 bits. It is readable, so it is cut to 3600 before
    // being added; adding it unclamped would wrap to a time before now.
    const HeaderLookup huge = [](std::string_view name) -> std::optional<std::string_view> {
        if (name == "retry-after") return "18446744073709551615";
        return std::nullopt;
    };
    EXPECT_EQ(rate_limit_until(429, huge, now), now + 3600);
    // One more than fits, so the header counts as unreadable and not as a very long wait.
    const HeaderLookup overflow = [](std::string_view name) -> std::optional<std::string_view> {
        if (name == "retry-after") return "18446744073709551616";
        return std::nullopt;
    };
    EXPECT_EQ(rate_limit_until(429, overflow, now), now + 60);
    // A 429 is a limit in any case and falls back to 60 seconds, but a 403 needs a readable sign
    // of one, and this lookup offers none.
    EXPECT_EQ(rate_limit_until(403, overflow, now), std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::github
