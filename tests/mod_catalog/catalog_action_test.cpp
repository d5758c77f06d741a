// The page's `mod_catalog` action through the dispatcher: the answer's keys,
// the mods folder's names marking installed entries (disabled mods too), the
// project list leaving out feed entries it already holds, and the cache
// files in the launcher's data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "actions/dispatch.h"
#include "net/manual_clock.h"
#include "net/net_env.h"
#include "net/services/net_services.h"
#include "state/state_bench.h"
#include "support/loopback_http.h"

namespace kelvoranth::actions {
namespace {

using kv_test::Reply;
using state::testing_support::StateBench;

constexpr std::string_view index_body =
    R"({"schema":1,"mods":[{"id":"b","name":"Beta","kind":"quastel-dll","files":[{"url":"https://h/beta.dll"}]}]})";
constexpr std::string_view feed_body =
    R"({"schema_version":1,"entries":[)"
    R"({"id":"mine","name":"Mine","status":"verified","trust":"A","targets":["pc"],"repo":"https://github.com/Owner/Game"},)"
    R"({"id":"other","name":"Other","status":"verified","trust":"A","targets":["pc"],"repo":"https://github.com/owner/game"}]})";

class CatalogAction : public ::testing::Test {
protected:
    testing::TempDir runtime;
    platform::EnvOverride env{[this] {
        platform::EnvValues values = testing::without_proxy_variables();
        values.emplace("QUASTEL_HOME", runtime.path().native());
        return values;
    }()};
    testing::ManualClock clock;
    platform::ClockOverride clock_override{clock};
    kv_test::LoopbackHttp host;
    StateBench bench;
    DispatchServices services;
    std::optional<state::LauncherState> state;

    void SetUp() override {
        net::ServiceHosts hosts;
        hosts.mod_index = host.url("/Qvn-mods/index.json");
        hosts.mod_feed = host.url("/feed.json");
        bench.set_net(std::make_shared<net::NetServices>(hosts));
        settings::Saved saved = StateBench::default_saved();
        saved.custom.push_back(state::testing_support::project_of("https://github.com/Owner/Game"));
        state.emplace(bench.load(std::move(saved)));
    }
    void TearDown() override {
        (void)settle();
        bench.finish(*state);
    }

    std::string act(bool refresh = false) {
        ActionOutcome outcome = run_action(*state, Action{ModCatalog{refresh}}, services);
        return answer_text(outcome).value_or("(refused)");
    }
    // Every answer raises the change signal too, so this only turns until
    // both refresh threads are done.
    std::string settle() {
        std::string answer = act();
        while (answer.find(R"("fetching":true)") != std::string::npos) {
            state->changed.park();
            (void)state->changed.take();
            answer = act();
        }
        return answer;
    }
};

TEST_F(CatalogAction, AnswersFromTheCachesAndMarksInstalledAndListedEntries) {
    std::filesystem::create_directories(runtime.path() / "mods");
    std::ofstream(runtime.path() / "mods" / "Beta.DLL.off") << "mz";
    host.script("/Qvn-mods/index.json", {Reply{200, {{"ETag", "\"i\""}}, std::string(index_body)}});
    host.script("/feed.json", {Reply{200, {}, std::string(feed_body)}});

    EXPECT_EQ(act(), R"({"contribute":"https://github.com/corvulan/Qvn-mods/blob/main/CONTRIBUTING.md",)"
                     R"("failed":false,"fetching":true,"generated":null,"mods":[],)"
                     R"("repo":"https://github.com/corvulan/Qvn-mods","runtimes":[],"status":"loading"})");
    const std::string ready = settle();
    EXPECT_NE(ready.find(R"("status":"ready")"), std::string::npos) << ready;
    EXPECT_NE(ready.find(R"("id":"b","installed":true)"), std::string::npos) << ready;
    EXPECT_EQ(ready.find(R"("id":"mine")"), std::string::npos) << ready;
    EXPECT_NE(ready.find(R"("id":"other")"), std::string::npos) << ready;

    const std::filesystem::path folder = state->workspace->data_dir() / "mod-catalog";
    for (const char* file : {"index.json", "index.meta.json", "feed.json", "feed.meta.json"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
}

}  // namespace
}  // namespace kelvoranth::actions
