// The aggregate's cache against a real loopback host, real cache files and
// a hand-moved clock: the first answer while the aggregate loads, the
// refresh age, the conditional refresh and its 304, failures and their
// half-hour retry, a tag without its body, a clock before 1970, a body that
// cannot be stored, and a refresh thread that cannot start.
#include "bench/community/aggregate_cache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "community_fixture.h"
#include "net/manual_clock.h"
#include "net/net_env.h"
#include "platform/env.h"
#include "support/file_text.h"
#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::bench {
namespace {

using kv_test::Reply;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The refresh threads a cache started and how many of them have ended.
struct Refreshes {
    std::mutex lock;
    std::condition_variable ended;
    int started = 0;
    int finished = 0;
};

platform::ThreadStarter counted_threads(const std::shared_ptr<Refreshes>& refreshes) {
    return [refreshes](std::function<void()> body) -> std::expected<void, std::string> {
        {
            const std::lock_guard guard(refreshes->lock);
            ++refreshes->started;
        }
        return platform::start_detached([refreshes, body = std::move(body)] {
            body();
            {
                const std::lock_guard guard(refreshes->lock);
                ++refreshes->finished;
            }
            refreshes->ended.notify_all();
        });
    };
}

// Holds the host's answer until the test opens it: a refresh that stays
// under way for as long as the test needs.
struct Gate {
    std::promise<void> promise;
    std::shared_future<void> opened = promise.get_future().share();
    std::once_flag once;
    void open() {
        std::call_once(once, [this] { promise.set_value(); });
    }
};

const std::string first_meta = R"({"etag":"\"a1\"","checked":1700000000})";

class AggregateRefresh : public ::testing::Test {
protected:
    platform::EnvOverride env{kelvoranth::testing::without_proxy_variables()};
    kelvoranth::testing::ManualClock clock;
    platform::ClockOverride clock_override{clock};
    kv_test::LoopbackHttp host;
    kelvoranth::testing::TempDir data;
    jobs::ChangeSignal changed;
    std::shared_ptr<Refreshes> refreshes = std::make_shared<Refreshes>();
    std::optional<AggregateCache> cache{AggregateCache(counted_threads(refreshes))};
    Gate gate;
    const std::string body = testing::fixture_aggregate_text();

    // No refresh thread may outlive the clock it reads or the host it asks.
    void TearDown() override {
        gate.open();
        wait_for_refreshes();
    }

    [[nodiscard]] fs::path folder() const { return data.path() / "data" / "bench"; }
    [[nodiscard]] std::string meta_text() const { return kv_test::read_text(folder() / "aggregate.meta.json"); }
    void write_files(std::string_view aggregate, std::string_view meta) const {
        kv_test::write_text(folder() / "aggregate.json", aggregate);
        kv_test::write_text(folder() / "aggregate.meta.json", meta);
    }

    CachedAggregate ask() {
        return cached_aggregate(*cache, AggregateRequest{folder(), host.url(aggregate_path), {}, changed});
    }
    void serve(std::vector<Reply> replies) { host.script(std::string(aggregate_path), std::move(replies)); }

    int started() {
        const std::lock_guard guard(refreshes->lock);
        return refreshes->started;
    }
    void wait_for_refreshes() {
        std::unique_lock held(refreshes->lock);
        ASSERT_TRUE(refreshes->ended.wait_for(held, 120s, [&] { return refreshes->finished == refreshes->started; }));
    }
    // The "If-None-Match" of each request so far; "-" where none was sent.
    [[nodiscard]] std::vector<std::string> tags_sent() const {
        std::vector<std::string> tags;
        for (const kv_test::Request& request : host.requests()) {
            const auto tag = request.headers.find("if-none-match");
            tags.push_back(tag == request.headers.end() ? "-" : tag->second);
        }
        return tags;
    }
};

TEST_F(AggregateRefresh, FirstAnswerHasNoneAndFetchesThenTheAggregateWithOneRaise) {
    host.serve(std::string(aggregate_path), [opened = gate.opened, this](const kv_test::Request&) {
        (void)opened.wait_for(120s);
        return Reply{200, {{"ETag", "\"a1\""}}, body};
    });
    const CachedAggregate first = ask();
    EXPECT_EQ(first.aggregate, nullptr);
    EXPECT_TRUE(first.fetching);
    // While the refresh is held, a further request starts none.
    EXPECT_TRUE(ask().fetching);
    EXPECT_EQ(started(), 1);
    EXPECT_FALSE(changed.take());

    gate.open();
    wait_for_refreshes();
    EXPECT_TRUE(changed.take());
    const CachedAggregate ready = ask();
    ASSERT_NE(ready.aggregate, nullptr);
    EXPECT_FALSE(ready.fetching);
    EXPECT_EQ(*ready.aggregate, testing::fixture_aggregate());
    EXPECT_FALSE(changed.take());
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(tags_sent(), std::vector<std::string>{"-"});
    EXPECT_EQ(kv_test::read_text(folder() / "aggregate.json"), body);
    EXPECT_EQ(meta_text(), first_meta);
}

TEST_F(AggregateRefresh, RefreshesSixHoursAfterTheCheckAndA304KeepsTheAggregateWithoutARaise) {
    serve({Reply{200, {{"ETag", "\"a1\""}}, body}, Reply{304}});
    (void)ask();
    wait_for_refreshes();
    (void)changed.take();
    const std::shared_ptr<const Aggregate> held = ask().aggregate;

    clock.advance(21'599s);
    EXPECT_FALSE(ask().fetching);
    EXPECT_EQ(host.requests().size(), 1U);
    clock.advance(1s);
    EXPECT_TRUE(ask().fetching);
    wait_for_refreshes();

    EXPECT_EQ(tags_sent(), (std::vector<std::string>{"-", "\"a1\""}));
    EXPECT_FALSE(changed.take());
    EXPECT_EQ(ask().aggregate, held);
    EXPECT_EQ(meta_text(), R"({"etag":"\"a1\"","checked":1700021600})");
}

TEST_F(AggregateRefresh, ANewAggregateReplacesTheOneInUseWhileItsHolderReadsOn) {
    serve({Reply{200, {{"ETag", "\"a1\""}}, body}, Reply{200, {}, R"({"v":2,"generated":"later"})"}});
    (void)ask();
    wait_for_refreshes();
    const std::shared_ptr<const Aggregate> held = ask().aggregate;
    clock.advance(21'600s);
    (void)changed.take();
    (void)ask();
    wait_for_refreshes();

    EXPECT_TRUE(changed.take());
    const std::shared_ptr<const Aggregate> now = ask().aggregate;
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->generated, "later");
    EXPECT_EQ(*held, testing::fixture_aggregate());
    // An answer without a tag leaves none to send next time.
    EXPECT_EQ(meta_text(), R"({"etag":null,"checked":1700021600})");
}

struct FailureCase {
    std::string_view name;
    Reply reply;
};

class AggregateRefreshFailure : public AggregateRefresh, public ::testing::WithParamInterface<FailureCase> {};

// The aggregate and tag from the files stay in use; the check is set back so
// the next attempt comes half an hour later.
TEST_P(AggregateRefreshFailure, KeepsTheAggregateAndItsTagAndRetriesAfterHalfAnHour) {
    write_files(body, R"({"etag":"\"a0\"","checked":1699978400})");
    serve({GetParam().reply});
    const CachedAggregate first = ask();
    ASSERT_NE(first.aggregate, nullptr);
    EXPECT_TRUE(first.fetching);
    wait_for_refreshes();

    EXPECT_FALSE(changed.take());
    const CachedAggregate after = ask();
    EXPECT_EQ(after.aggregate, first.aggregate);
    EXPECT_FALSE(after.fetching);
    EXPECT_EQ(kv_test::read_text(folder() / "aggregate.json"), body);
    EXPECT_EQ(meta_text(), R"({"etag":"\"a0\"","checked":1699980200})");

    clock.advance(1799s);
    EXPECT_FALSE(ask().fetching);
    EXPECT_EQ(started(), 1);
    clock.advance(1s);
    EXPECT_TRUE(ask().fetching);
    wait_for_refreshes();
    EXPECT_EQ(tags_sent(), (std::vector<std::string>{"\"a0\"", "\"a0\""}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AggregateRefreshFailure,
    ::testing::Values(
        FailureCase{"server_error", Reply{500, {{"ETag", "\"a9\""}}, "{}"}},
        FailureCase{"not_an_aggregate", Reply{200, {{"ETag", "\"a9\""}}, R"({"threshold":{"early":1}})"}},
        FailureCase{"text_after_the_document", Reply{200, {{"ETag", "\"a9\""}}, "{} {}"}},
        FailureCase{"over_eight_million_bytes", Reply{200, {{"ETag", "\"a9\""}}, "{}" + std::string(7'999'999, ' ')}}),
    kv_test::RowName{});

struct FilesCase {
    std::string_view name;
    std::optional<std::string_view> aggregate;
};

class AggregateRefreshTagWithoutBody : public AggregateRefresh, public ::testing::WithParamInterface<FilesCase> {};

TEST_P(AggregateRefreshTagWithoutBody, SendsNoIfNoneMatch) {
    kv_test::write_text(folder() / "aggregate.meta.json", R"({"etag":"\"a0\"","checked":1699990000})");
    if (GetParam().aggregate) kv_test::write_text(folder() / "aggregate.json", *GetParam().aggregate);
    serve({Reply{304}});
    const CachedAggregate first = ask();
    EXPECT_EQ(first.aggregate, nullptr);
    // Ten thousand seconds after its check: the stored time holds though the tag does not.
    EXPECT_FALSE(first.fetching);
    clock.advance(11'600s);
    EXPECT_TRUE(ask().fetching);
    wait_for_refreshes();
    EXPECT_EQ(tags_sent(), std::vector<std::string>{"-"});
    EXPECT_EQ(meta_text(), R"({"etag":null,"checked":1700011600})");
}

INSTANTIATE_TEST_SUITE_P(
    Files, AggregateRefreshTagWithoutBody,
    ::testing::Values(FilesCase{"body_missing", std::nullopt}, FilesCase{"body_refused", R"({"v":-1})"}),
    kv_test::RowName{});

TEST_F(AggregateRefresh, TheFilesAreReadOnceAndAFreshCheckWaitsItsSixHours) {
    write_files(body, R"({"etag":"\"a0\"","checked":1699999900})");
    const CachedAggregate first = ask();
    ASSERT_NE(first.aggregate, nullptr);
    EXPECT_FALSE(first.fetching);
    write_files(R"({"v":7})", R"({"etag":null,"checked":0})");
    EXPECT_EQ(ask().aggregate, first.aggregate);
    EXPECT_FALSE(ask().fetching);
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(AggregateRefresh, AClockBefore1970NeverRefreshes) {
    serve({Reply{200, {}, body}});
    clock.set_system_second(-1);
    EXPECT_FALSE(ask().fetching);
    clock.set_system_second(-1'000'000);
    EXPECT_FALSE(ask().fetching);
    EXPECT_EQ(started(), 0);
    EXPECT_TRUE(host.requests().empty());
}

// The new tag must not reach the disk beside an older body: every later
// start would send it and keep the old body on each 304.
TEST_F(AggregateRefresh, ABodyThatCannotBeStoredLeavesTheTagNullOnDisk) {
    fs::create_directories(folder() / "aggregate.json");
    serve({Reply{200, {{"ETag", "\"a1\""}}, body}, Reply{304}});
    (void)ask();
    wait_for_refreshes();
    const CachedAggregate ready = ask();
    ASSERT_NE(ready.aggregate, nullptr);
    EXPECT_EQ(meta_text(), R"({"etag":null,"checked":1700000000})");

    // The next start and its refresh ask for the whole document.
    cache.emplace(counted_threads(refreshes));
    EXPECT_EQ(ask().aggregate, nullptr);
    clock.advance(21'600s);
    EXPECT_TRUE(ask().fetching);
    wait_for_refreshes();
    EXPECT_EQ(tags_sent(), (std::vector<std::string>{"-", "-"}));
}

TEST_F(AggregateRefresh, ARefreshWhoseThreadCannotStartCountsAsAFailedCheck) {
    auto attempts = std::make_shared<int>(0);
    cache.emplace([attempts](std::function<void()>) -> std::expected<void, std::string> {
        ++*attempts;
        return std::unexpected("Resource temporarily unavailable");
    });
    const CachedAggregate first = ask();
    EXPECT_EQ(first.aggregate, nullptr);
    EXPECT_FALSE(first.fetching);
    EXPECT_EQ(meta_text(), R"({"etag":null,"checked":1699980200})");
    EXPECT_TRUE(host.requests().empty());

    clock.advance(1799s);
    EXPECT_FALSE(ask().fetching);
    EXPECT_EQ(*attempts, 1);
    clock.advance(1s);
    (void)ask();
    EXPECT_EQ(*attempts, 2);
}

}  // namespace
}  // namespace kelvoranth::bench
