#pragma once
// mod_catalog/catalog_fixture.h: the catalogue as the mods screen meets it:
// a loopback host serving the index and the feed, a temporary data folder for
// the cache files, a hand-moved clock, and the caches of the test's own,
// which `drop_caches` replaces as the next start of the program would.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "mods/catalog/catalog_state.h"
#include "net/manual_clock.h"
#include "net/net_env.h"
#include "platform/env.h"
#include "platform/threads.h"
#include "support/loopback_http.h"
#include "support/temp_dir.h"

namespace kelvoranth::mod_catalog::testing {

inline constexpr std::string_view index_path = "/Qvn-mods/index.json";
inline constexpr std::string_view feed_path = "/corvulan/qel7-mods-catalog/main/data/index.json";

class CatalogFixture : public ::testing::Test {
protected:
    platform::EnvOverride env{kelvoranth::testing::without_proxy_variables()};
    kelvoranth::testing::ManualClock clock;
    platform::ClockOverride clock_override{clock};
    std::optional<kv_test::LoopbackHttp> host{std::in_place};
    const std::string index_url = host->url(index_path);
    const std::string feed_url = host->url(feed_path);
    kelvoranth::testing::TempDir data;
    jobs::ChangeSignal changed;
    // Refresh threads started since the caches were made.
    std::shared_ptr<std::atomic<int>> starts = std::make_shared<std::atomic<int>>(0);
    std::optional<Catalog> catalog{make_catalog()};
    std::vector<std::string> installed_names;
    std::vector<std::string> project_repos;

    // No refresh thread may outlive the clock it reads.
    void TearDown() override {
        if (host) host->let_answers_go();
        (void)settle();
    }

    [[nodiscard]] Catalog make_catalog() const {
        return Catalog([starts = starts](std::function<void()> body) {
            ++*starts;
            return platform::start_detached(std::move(body));
        });
    }
    void drop_caches() {
        (void)settle();
        starts->store(0);
        catalog.emplace(make_catalog());
    }

    [[nodiscard]] std::filesystem::path folder() const { return data.path() / "data" / "mod-catalog"; }

    [[nodiscard]] CatalogRequest request(bool force) const {
        CatalogRequest out;
        out.folder = folder();
        out.force = force;
        out.installed_names = installed_names;
        out.project_repos = project_repos;
        out.hosts.mod_index = index_url;
        out.hosts.mod_feed = feed_url;
        out.changed = changed;
        return out;
    }

    CatalogView ask(bool force = false) { return catalog_state(*catalog, request(force)); }

    // Asks until no refresh runs: each refresh thread raises the signal once
    // it has stored its outcome, so a park never waits for nothing.
    CatalogView settle() {
        CatalogView view = ask();
        while (view.fetching) {
            changed.park();
            (void)changed.take();
            view = ask();
        }
        return view;
    }

    // Every later fetch finds its port closed.
    void stop_host() { host.reset(); }

    // The requests for one path, in order.
    [[nodiscard]] std::vector<kv_test::Request> requests_for(std::string_view path) const {
        std::vector<kv_test::Request> out;
        for (kv_test::Request& request : host->requests())
            if (request.path == path) out.push_back(std::move(request));
        return out;
    }
};

// "id id id" of the rows, in order.
inline std::string row_ids(const CatalogView& view) {
    std::string out;
    for (const auto& row : view.mods) out += (out.empty() ? "" : " ") + row.id;
    return out;
}

}  // namespace kelvoranth::mod_catalog::testing
