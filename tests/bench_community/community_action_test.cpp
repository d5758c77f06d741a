// The page's `bench_community` through the act runner: a listed project
// whose kept sessions come from a settings.json fixture, the benchmark host
// a TLS loopback host serving the fixture aggregate, the cache files in the
// launcher's data folder, and the PC probe that has or has not finished.
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "actions/act_runner.h"
#include "community_fixture.h"
#include "launcher/settings/settings.h"
#include "launcher/state/shared.h"
#include "net/manual_clock.h"
#include "net/net_env.h"
#include "net/releases/page_fallback.h"
#include "net/services/net_services.h"
#include "records/pc_profile.h"
#include "state/state_bench.h"
#include "support/file_text.h"
#include "support/loopback_http.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using state::testing_support::StateBench;

// The host's handler blocks on `released`, so a test can look at the answers while the aggregate
// is still loading and then let the download finish with `open_host`. Member order matters:
// `clock_override` refers to `clock`, and `released` is made from `release`.
class CommunityAction : public ::testing::Test {
protected:
    platform::EnvOverride env{kelvoranth::testing::without_proxy_variables()};
    kelvoranth::testing::ManualClock clock;
    platform::ClockOverride clock_override{clock};
    kv_test::LoopbackHttp host{kv_test::Tls{}};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool is_released = false;
    StateBench state_bench;
    DispatchServices services;
    std::unique_ptr<Shared> shared;

    void SetUp() override {
        const std::string body = bench::testing::fixture_aggregate_text();
        // The handler captures its own copies of the future and the body, so it needs nothing from
        // the fixture. A shared future lets more than one request wait on the same promise, and
        // the 120 s limit keeps a request from hanging when nothing opens the host.
        host.serve(std::string(bench::aggregate_path), [released = released, body](const kv_test::Request&) {
            (void)released.wait_for(120s);
            return kv_test::Reply{200, {{"ETag", "\"c1\""}}, body};
        });
        net::ServiceHosts hosts;
        hosts.bench_host = host.host();
        net::http::Agent web = releases::page_agent();
        web.trusted_authorities = host.trusted_authorities();
        state_bench.set_net(std::make_shared<net::NetServices>(hosts, github::api_agent(), web));
        auto saved = settings::read_settings_text(
            kv_test::read_text(fs::path(KV_FIXTURES_DIR) / "bench_community" / "settings.json"));
        // A failed assertion leaves SetUp here with `shared` still null, which is why TearDown
        // tests it.
        ASSERT_TRUE(saved) << saved.error().text();
        shared = std::make_unique<Shared>(state_bench.load(std::move(*saved)));
    }
    void TearDown() override {
        // The host must open before `settled` polls, or a refresh still held by the handler would
        // keep it asking.
        open_host();
        if (!shared) return;
        // The refresh thread is done once an answer no longer says it runs.
        (void)settled();
        state_bench.finish(**shared->state.lock());
    }

    void open_host() {
        // A promise can be set only once and throws the second time. The flag lets a test open the
        // host and TearDown call this again.
        if (!is_released) release.set_value();
        is_released = true;
    }

    // The prefix tells where a failure arose: "REFUSED: " when `run_act` gives no outcome, "ERROR:
    // " when the outcome has no answer text.
    std::string act(std::string_view repo) {
        const std::string sent = R"({"type":"bench_community","repo":)" + json::to_text(json::Value(repo)) + "}";
        auto message = json::parse_text(sent);
        if (!message) return "BAD TEST MESSAGE";
        auto outcome = run_act(*shared, *message, services);
        if (!outcome) return "REFUSED: " + outcome.error();
        auto text = answer_text(*outcome);
        return text ? *text : "ERROR: " + text.error();
    }
    // Asks until no refresh runs; the refresh raises nothing the test could
    // wait on when it fails, so this looks every few milliseconds.
    std::string settled() {
        // Real steady time, not the manual clock, bounds the wait. On timeout the last answer,
        // still fetching, is returned, so the caller's expectations fail instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        std::string answer = act("Owner/Game");
        while (answer.find(R"("fetching":true)") != std::string::npos && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
            answer = act("Owner/Game");
        }
        return answer;
    }
    // Returns void because the ASSERT macros need it; a failed one leaves only this helper. The
    // state lock is held while the profile's own lock is taken.
    void probe_finds(std::vector<records::GpuInfo> gpus) {
        auto held = shared->state.lock();
        ASSERT_TRUE(held);
        auto pc = (*held)->pc->lock();
        ASSERT_TRUE(pc);
        records::PcProfile profile;
        profile.gpus = std::move(gpus);
        **pc = profile;
    }
    [[nodiscard]] fs::path cache_folder() {
        auto held = shared->state.lock();
        return (*held)->workspace->data_dir() / "bench";
    }
};

TEST_F(CommunityAction, MissingWhileTheAggregateLoadsThenThePlayersBuildAndClass) {
    // Keys in byte order, the default threshold, and no card before the probe.
    constexpr std::string_view missing =
        R"({"classes":[],"fetching":true,"generated":null,"matched":null,"status":"missing",)"
        R"("threshold":{"accounts":5,"early":2,"pcs":3},"your_class":null,"yours":null})";
    // The first act already reports a running refresh. The second asks while the host is held and
    // must not start another, which the request count below checks.
    EXPECT_EQ(act("Owner/Game"), missing);
    EXPECT_EQ(act("Owner/Game"), missing);

    open_host();
    const std::string ready = settled();
    // The threshold now comes from the aggregate: 4, 1 and 2 in place of the defaults 5, 2 and 3.
    EXPECT_NE(ready.find(R"("fetching":false,"generated":"2026-12-01","matched":null,"status":"ready",)"
                         R"("threshold":{"accounts":4,"early":1,"pcs":2},"your_class":null,"yours":null})"),
              std::string::npos)
        << ready;
    EXPECT_EQ(host.requests().size(), 1U);
    EXPECT_EQ(kv_test::read_text(cache_folder() / "aggregate.json"), bench::testing::fixture_aggregate_text());
    // The ETag keeps the quotes the host sent, so they appear escaped in the JSON.
    EXPECT_EQ(kv_test::read_text(cache_folder() / "aggregate.meta.json"), R"({"etag":"\"c1\"","checked":1700000000})");

    // The latest session ran git:bbb with ray tracing and "fsr": that build
    // leads each class, and the bucket matching ray tracing is shown.
    probe_finds({{"Intel UHD Graphics 770", records::GpuVendorKind::Intel, 16.0},
                 {"NVIDIA GeForce RTX 4070", records::GpuVendorKind::NVIDIA, 12.0}});
    auto answer = json::parse_text(act("Owner/Game"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer->find("your_class"), json::Value("RTX 4070 class"));
    EXPECT_EQ(*answer->find("matched"), json::Value("model"));
    // `yours` is an index into `classes`, so the value 1 is the entry read as `mine` below.
    EXPECT_EQ(*answer->find("yours"), json::Value(std::uint64_t{1}));
    const json::Value& classes = *answer->find("classes");
    const json::Value& mine = (*classes.if_array())[1];
    EXPECT_EQ(*mine.find("gpu"), json::Value("RTX 4070 class"));
    std::string rows;
    for (const json::Value& row : *mine.find("rows")->if_array())
        rows += json::to_text(*row.find("build")) + (*row.find("yours") == json::Value(true) ? "* " : " ");
    EXPECT_EQ(rows, R"("git:bbb"* "git:ccc" "git:aaa" )");
    const std::string mine_text = json::to_text(mine);
    // The hours figure 10.0 identifies bucket 10 of the fixture. Its settings are all null, so it
    // fits a session with any ray tracing or "fsr" choice.
    EXPECT_TRUE(mine_text.starts_with(
        R"({"gpu":"RTX 4070 class","rows":[{"build":"git:bbb",)"
        R"("cfg":{"fg":null,"os":null,"rt":null,"run":null,"up":null},)"
        R"("crashes_per_hour":null,"fps":null,"gpu":"RTX 4070 class","hours":10.0,"kp":null,"level":"full","mem":null,)"
        R"("n":5,"pcs":2,"tel":null,"yours":true},)"))
        << mine_text;
}

TEST_F(CommunityAction, AProjectNeverPlayedHasNoBuildAndAnUnknownOneIsRefused) {
    open_host();
    (void)settled();
    const std::string never = act("Owner/Never");
    EXPECT_TRUE(never.starts_with(R"({"classes":[],"fetching":false,"generated":"2026-12-01",)")) << never;
    // The text starts with "ERROR: ", so the act itself was accepted and the missing project was
    // found while making the answer.
    EXPECT_EQ(act("Owner/Gone"), "ERROR: That project is no longer in the list.");
}

}  // namespace
}  // namespace kelvoranth::actions
