// Release listing over a real loopback API and a real TLS web host: the
// latest release in one request, the list after a 404 (drafts skipped), the
// sentences of each failure, the asset filter, and the page fallback while
// rate-limited with its 600-second cache.
#include <gtest/gtest.h>

#include "net/releases/page_fallback.h"
#include "net/releases/release_listing.h"
#include "net_fixture.h"
#include "support/row_name.h"

namespace kelvoranth::releases {
namespace {

using kv_test::Reply;
using H = std::vector<std::pair<std::string, std::string>>;

const std::string latest_path = "/repos/o/r/releases/latest";
const std::string list_path = "/repos/o/r/releases";

std::string outcome_text(const ReleaseOutcome& outcome) {
    if (!outcome) return "failure:" + outcome.error();
    if (!*outcome) return "none";
    return "release:" + (*outcome)->tag;
}

class ReleaseListing : public testing::CodeHostSites {
protected:
    std::string release_json(std::string_view tag, std::string_view assets = "[]") const {
        return "{\"tag_name\":\"" + std::string(tag) + "\",\"assets\":" + std::string(assets) + "}";
    }
    std::string asset_json(std::string_view name, std::string_view rest = "") const {
        return "{\"name\":\"" + std::string(name) + "\",\"browser_download_url\":\"" +
               web_url("/o/r/releases/download/1.0/") + std::string(name) + "\"" + std::string(rest) + "}";
    }
};

TEST_F(ReleaseListing, TheLatestReleaseTakesOneRequestAndKeepsOnlySafeAssetsOnTheWebHost) {
    const std::string assets = "[" + asset_json("Game.zip", ",\"size\":42,\"digest\":\"sha256:ab\"") + "," +
                               asset_json("CON.zip") + "," + asset_json("x.") + "," + asset_json("a/b") + "," +
                               R"({"name":"elsewhere.zip","browser_download_url":"https://example.org/e.zip"},)" +
                               R"("just text",)" + asset_json("neg.zip", ",\"size\":-1,\"digest\":null") + "," +
                               asset_json("frac.zip", ",\"size\":1.5") + "]";
    api.script(latest_path, {Reply{200, {}, release_json(" \\t1.0\\n", assets)}});
    const ReleaseOutcome outcome = list_releases(*services, "o/r");
    ASSERT_TRUE(outcome && *outcome) << outcome_text(outcome);
    const ProjectRelease& release = **outcome;
    EXPECT_EQ(release.tag, "1.0");
    ASSERT_EQ(release.assets.size(), 3U);
    EXPECT_EQ(release.assets[0],
              (ReleaseAsset{"Game.zip", web_url("/o/r/releases/download/1.0/Game.zip"), 42, "sha256:ab"}));
    EXPECT_EQ(release.assets[1],
              (ReleaseAsset{"neg.zip", web_url("/o/r/releases/download/1.0/neg.zip"), 0, std::nullopt}));
    EXPECT_EQ(release.assets[2].name, "frac.zip");
    EXPECT_EQ(release.assets[2].size, 0U);
    ASSERT_EQ(api.requests().size(), 1U);
    EXPECT_EQ(api.requests()[0].path, latest_path);
}

TEST_F(ReleaseListing, A404AsksTheListAndTakesTheFirstElementThatIsNotADraft) {
    api.script(latest_path, {Reply{404}});
    api.script(list_path,
               {Reply{200,
                      {},
                      R"([{"tag_name":"d1","draft":true},{"tag_name":"d2","draft":true},)"
                      R"({"tag_name":"d3","draft":true},{"tag_name":"pre","draft":"true"},{"tag_name":"old"}])"}});
    EXPECT_EQ(outcome_text(list_releases(*services, "o/r")), "release:pre");
    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].target, "/repos/o/r/releases?per_page=10");
}

struct ListRow {
    std::string name;
    Reply list_answer;
    std::string expected;
};

class ListAnswers : public ReleaseListing, public ::testing::WithParamInterface<ListRow> {};

TEST_P(ListAnswers, GiveTheirOutcome) {
    api.script(latest_path, {Reply{404}});
    api.script(list_path, {GetParam().list_answer});
    EXPECT_EQ(outcome_text(list_releases(*services, "o/r")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    List, ListAnswers,
    ::testing::Values(
        ListRow{"only_drafts", Reply{200, {}, R"([{"draft":true,"tag_name":"a"}])"}, "none"},
        ListRow{"empty", Reply{200, {}, "[]"}, "none"}, ListRow{"repository_not_found", Reply{404}, "none"},
        ListRow{"an_object", Reply{200, {}, R"({"tag_name":"x"})"}, "failure:GitHub's answer is not a list of releases"},
        ListRow{"blank_tag_stops_the_walk", Reply{200, {}, R"([{"tag_name":"  "},{"tag_name":"good"}])"},
                "failure:GitHub's answer has no release tag"},
        ListRow{"not_json", Reply{200, {}, "[1,"},
                "failure:GitHub's answer: EOF while parsing a value at line 1 column 3"},
        ListRow{"server_error", Reply{502}, "failure:GitHub answered 502"}),
    kv_test::RowName{});

struct LatestRow {
    std::string name;
    Reply latest_answer;
    std::string expected;
};

class LatestAnswers : public ReleaseListing, public ::testing::WithParamInterface<LatestRow> {};

TEST_P(LatestAnswers, FailWithoutAskingTheList) {
    api.script(latest_path, {GetParam().latest_answer});
    const std::string text = outcome_text(list_releases(*services, "o/r"));
    EXPECT_TRUE(text.starts_with(GetParam().expected)) << text;
    EXPECT_EQ(api.requests().size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Latest, LatestAnswers,
    ::testing::Values(
        LatestRow{"taken_down", Reply{451}, "failure:" + std::string(taken_down_sentence)},
        LatestRow{"server_error", Reply{500}, "failure:GitHub answered 500"},
        LatestRow{"moved", Reply{301, {{"Location", "/repos/o/r2/releases/latest"}}}, "failure:GitHub answered 301"},
        LatestRow{"too_long", Reply{200, {}, std::string(release_answer_cap + 1, ' ')},
                  "failure:GitHub's answer was too long"},
        LatestRow{"no_tag", Reply{200, {}, R"({"assets":[]})"}, "failure:GitHub's answer has no release tag"}),
    kv_test::RowName{});

TEST_F(ReleaseListing, ExactlyTheCapIsRead) {
    std::string body = release_json("v2");
    body.resize(release_answer_cap, ' ');
    api.script(latest_path, {Reply{200, {}, body}});
    EXPECT_EQ(outcome_text(list_releases(*services, "o/r")), "release:v2");
}

TEST_F(ReleaseListing, WhileRateLimitedThePagesGiveTheAssetsAndA600SecondCacheSendsNothing) {
    api.script(latest_path, {Reply{429, H{{"retry-after", "3600"}}}});
    web.script("/o/r/releases/latest", {Reply{302, {{"Location", web_url("/o/r/releases/tag/v%201%2B?x=1")}}}});
    const std::string digest(64, 'a');
    const std::string fragment =
        "<ul>ignored sha256:" + digest +
        "<li><a href=\"/o/r/archive/x.zip\">src</a><a href=\"/o/r/releases/download/v%201%2B/My%20Game.zip\">"
        "</a> sha256:" +
        std::string(63, 'b') + "z sha256:" + std::string(64, 'C') +
        "123</li>"
        "<li><a href=\"//evil.example/o/r/releases/download/v/evil.zip\"></a></li>"
        "<li><a href=\"/o/r/releases/download/v%201%2B/My Game.zip\"></a></li>"
        "<li><a href=\"/o/r/releases/download/v%201%2B/CON.zip\"></a></li>"
        "<li><a href=\"/o/r/releases/download/v%201%2B/a%2Fb.zip\"></a></li>"
        "<li><a href=\"/o/r/releases/download/v%201%2B/odd%zz%4\"></a></li>";
    web.script("/o/r/releases/expanded_assets/v 1+", {Reply{200, {}, fragment}});

    const ReleaseOutcome first = list_releases(*services, "o/r");
    ASSERT_TRUE(first && *first) << outcome_text(first);
    EXPECT_EQ((*first)->tag, "v 1+");
    ASSERT_EQ((*first)->assets.size(), 2U);
    EXPECT_EQ((*first)->assets[0], (ReleaseAsset{"My Game.zip", web_url("/o/r/releases/download/v%201%2B/My%20Game.zip"),
                                                 0, "sha256:" + std::string(64, 'C')}));
    EXPECT_EQ((*first)->assets[1].name, "odd%zz%4");
    EXPECT_EQ((*first)->assets[1].digest, std::nullopt);
    ASSERT_EQ(web.requests().size(), 2U);
    EXPECT_EQ(web.requests()[1].target, "/o/r/releases/expanded_assets/v%201%2B");

    // The API stays limited: neither host hears of the next call.
    clock.advance(std::chrono::seconds(599));
    EXPECT_EQ(list_releases(*services, "o/r"), first);
    EXPECT_EQ(api.requests().size(), 1U);
    EXPECT_EQ(web.requests().size(), 2U);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(list_releases(*services, "o/r"), first);
    EXPECT_EQ(web.requests().size(), 4U);
}

struct PageRow {
    std::string name;
    std::vector<std::pair<std::string, Reply>> pages;
    std::string expected;
};

class PageFallback : public ReleaseListing, public ::testing::WithParamInterface<PageRow> {};

TEST_P(PageFallback, GivesItsOutcome) {
    for (const auto& [path, reply] : GetParam().pages) web.script(path, {reply});
    EXPECT_EQ(outcome_text(release_from_page(*services, "o/r", testing::ManualClock::start_second + 90)),
              GetParam().expected);
}

const std::string limited_2_minutes =
    "failure:GitHub limits requests from this network for 2 more minutes; try again then";

INSTANTIATE_TEST_SUITE_P(
    Pages, PageFallback,
    ::testing::Values(
        PageRow{"latest_404_is_no_release", {{"/o/r/releases/latest", Reply{404}}}, "none"},
        PageRow{"latest_200_is_a_failure", {{"/o/r/releases/latest", Reply{200, {}, "page"}}}, limited_2_minutes},
        PageRow{"latest_451", {{"/o/r/releases/latest", Reply{451}}}, "failure:" + std::string(taken_down_sentence)},
        PageRow{"list_page_names_the_tag",
                {{"/o/r/releases/latest", Reply{302, {{"Location", "/o/r/releases"}}}},
                 {"/o/r/releases",
                  Reply{200, {}, R"(<a href="//x/o/r/releases/tag/9"><a href="/o/r/releases/tag/2.0#notes">)"}},
                 {"/o/r/releases/expanded_assets/2.0", Reply{200, {}, "<ul></ul>"}}},
                "release:2.0"},
        PageRow{"list_page_without_tags",
                {{"/o/r/releases/latest", Reply{302, {{"Location", "/o/r/releases/tag/"}}}},
                 {"/o/r/releases", Reply{200, {}, "<a href=\"/o/r\">"}}},
                "none"},
        PageRow{"assets_451",
                {{"/o/r/releases/latest", Reply{302, {{"Location", "/o/r/releases/tag/1.0"}}}},
                 {"/o/r/releases/expanded_assets/1.0", Reply{451}}},
                "failure:" + std::string(taken_down_sentence)},
        PageRow{"assets_500",
                {{"/o/r/releases/latest", Reply{302, {{"Location", "/o/r/releases/tag/1.0"}}}},
                 {"/o/r/releases/expanded_assets/1.0", Reply{500}}},
                limited_2_minutes}),
    kv_test::RowName{});

TEST_F(ReleaseListing, AWebHostThatIsNotTrustedIsARateLimitSentenceAndNothingIsCached) {
    services = std::make_unique<net::NetServices>(services->hosts, github::api_agent(), page_agent());
    EXPECT_EQ(outcome_text(release_from_page(*services, "o/r", testing::ManualClock::start_second)),
              "failure:GitHub limits requests from this network for 0 more minutes; try again then");
    EXPECT_FALSE(services->release_pages.fresh("o/r"));
}

struct MinutesRow {
    std::string name;
    std::int64_t seconds_ahead;
    std::string minutes;
};

class RateLimitMinutes : public ::testing::TestWithParam<MinutesRow> {};

TEST_P(RateLimitMinutes, RoundUp) {
    testing::ManualClock clock;
    platform::ClockOverride use(clock);
    const auto until = static_cast<std::uint64_t>(testing::ManualClock::start_second + GetParam().seconds_ahead);
    EXPECT_EQ(api_error_text(github::RateLimited{until}),
              "GitHub limits requests from this network for " + GetParam().minutes + " more minutes; try again then");
}

INSTANTIATE_TEST_SUITE_P(Sentence, RateLimitMinutes,
                         ::testing::Values(MinutesRow{"past", -30, "0"}, MinutesRow{"now", 0, "0"},
                                           MinutesRow{"one_second", 1, "1"}, MinutesRow{"sixty", 60, "1"},
                                           MinutesRow{"sixty_one", 61, "2"}, MinutesRow{"ninety", 90, "2"}),
                         kv_test::RowName{});

TEST(ApiErrorText, WordsEveryOtherVariant) {
    EXPECT_EQ(api_error_text(github::Status{451}), taken_down_sentence);
    EXPECT_EQ(api_error_text(github::Status{404}), "GitHub answered 404");
    EXPECT_EQ(api_error_text(github::TooLong{}), "GitHub's answer was too long");
    EXPECT_EQ(api_error_text(github::Other{"Couldn't connect to server"}), "Couldn't connect to server");
}

TEST(PageText, TagsAndPercentEscapes) {
    EXPECT_EQ(tag_from_link("https://h/o/r/releases/tag/1.0?x=1"), "1.0");
    EXPECT_EQ(tag_from_link("/o/r/releases/tag/"), std::nullopt);
    EXPECT_EQ(tag_from_link("/o/r/releases"), std::nullopt);
    EXPECT_EQ(percent_decode("v%201%2B+%4"), "v 1++%4");
    EXPECT_EQ(percent_decode("%zz%+1%ff"), "%zz%+1\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kelvoranth::releases
