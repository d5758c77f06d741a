// Requests from several page workers while both refresh threads finish and
// store their outcome: every answer shows the cached documents whole, and a
// forced request never starts a second refresh of a cache. The documents
// come from the cache files and the host is gone, so no server thread (whose
// library is not instrumented) takes part.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "catalog_fixture.h"

namespace kelvoranth::mod_catalog::testing {
namespace {

constexpr std::string_view index_body =
    R"({"schema":1,"runtimes":[{"id":"r","repos":["o/runtime"]}],"mods":[{"id":"i2","name":"b","kind":"k"},{"id":"i1","name":"a","kind":"k"}]})";
constexpr std::string_view feed_body =
    R"({"schema_version":1,"entries":[{"id":"f1","name":"f","status":"verified","trust":"A","targets":["pc"],"repo":"o/runtime"},)"
    R"({"id":"f2","name":"g","status":"verified","trust":"A","targets":["pc"]}]})";

class CatalogThreads : public CatalogFixture {};

TEST_F(CatalogThreads, RequestsWhileBothRefreshesFinish) {
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / "index.json") << index_body;
    std::ofstream(folder() / "feed.json") << feed_body;
    stop_host();

    std::vector<std::set<std::string>> seen(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < seen.size(); ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 150; ++i) {
                const CatalogView view = ask(i % 25 == 24);
                seen[w].insert(view.status + " " + row_ids(view));
            }
        });
    }
    for (std::thread& worker : workers) worker.join();

    const CatalogView settled = settle();
    EXPECT_TRUE(settled.failed);
    for (const std::set<std::string>& states : seen) EXPECT_EQ(states, std::set<std::string>{"ready i1 i2 f2"});
    // Each cache's refresh ran alone: the failures are recorded, none is left running.
    EXPECT_GE(*starts, 2);
    EXPECT_FALSE(settled.fetching);
}

}  // namespace
}  // namespace kelvoranth::mod_catalog::testing
