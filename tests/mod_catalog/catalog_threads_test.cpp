// Requests from several page workers while both refresh threads finish: every
// answer shows each document whole or not at all, and no refresh runs twice.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "catalog_fixture.h"

namespace kelvoranth::mod_catalog::testing {
namespace {

using kv_test::Reply;

constexpr std::string_view index_body =
    R"({"schema":1,"runtimes":[{"id":"r","repos":["o/runtime"]}],"mods":[{"id":"i2","name":"b","kind":"k"},{"id":"i1","name":"a","kind":"k"}]})";
constexpr std::string_view feed_body =
    R"({"schema_version":1,"entries":[{"id":"f1","name":"f","status":"verified","trust":"A","targets":["pc"],"repo":"o/runtime"},)"
    R"({"id":"f2","name":"g","status":"verified","trust":"A","targets":["pc"]}]})";

class CatalogThreads : public CatalogFixture {};

TEST_F(CatalogThreads, RequestsWhileBothRefreshesFinish) {
    host->script(std::string(index_path), {Reply{200, {{"ETag", "\"i\""}}, std::string(index_body), std::chrono::milliseconds(20)}, Reply{304}});
    host->script(std::string(feed_path), {Reply{200, {{"ETag", "\"f\""}}, std::string(feed_body), std::chrono::milliseconds(30)}, Reply{304}});

    // Nothing yet, the index alone, the feed alone (its runtime twin shown),
    // or both (the twin left out).
    const std::set<std::string> whole_states{"", "i1 i2", "f1 f2", "i1 i2 f2"};
    std::vector<std::set<std::string>> seen(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < seen.size(); ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 150; ++i) seen[w].insert(row_ids(ask(i % 50 == 49)));
        });
    }
    for (std::thread& worker : workers) worker.join();

    const CatalogView settled = settle();
    EXPECT_EQ(row_ids(settled), "i1 i2 f2");
    for (const std::set<std::string>& states : seen)
        for (const std::string& state : states) EXPECT_TRUE(whole_states.contains(state)) << state;
    // One refresh per cache at a time: the forced ones only follow finished ones.
    EXPECT_EQ(requests_for(index_path).size() + requests_for(feed_path).size(), static_cast<std::size_t>(*starts));
}

}  // namespace
}  // namespace kelvoranth::mod_catalog::testing
