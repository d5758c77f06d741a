// The runner choice through the settings: the action stores the choice
// whole and brings the launcher's record up to date; the settings view shows
// the stored choice with what keeps it from working.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "actions/dispatch/dispatch_bench.h"
#include "platform/env.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "view/view_test_support.h"

namespace kelvoranth::other_system {
namespace {

namespace fs = std::filesystem;

// Sends runner choices through the settings action and the settings view, and checks that the
// launcher's runner slot follows the stored choice in both. runner_message joins its JSON by hand,
// so the Wine path and prefix must need no escaping. The action test stores a choice that cannot
// work and then completes it. The view test writes choices straight into the state and reads the
// slot after building the view.
std::string runner_message(const std::string& wine, const std::string& prefix) {
    return R"({"type":"set_mac_runner","runner":{"kind":"wine","bottle":"","wine":")" + wine + R"(","prefix":")" +
           prefix + R"(","metalfx":true,"streamline_dir":" /sl "}})";
}

TEST(SetMacRunner, StoresTheChoiceWholeAndFollowsItInTheRecord) {
    kelvoranth::testing::TempDir dir;
    const fs::path wine = dir.path() / "wine64";
    kv_test::write_text(wine, "");
    actions::testing_support::ActBench bench;

    // Not usable yet: stored anyway, the action succeeds, programs start directly.
    EXPECT_EQ(bench.act(runner_message(wine.string(), "  ")), "null");
    EXPECT_TRUE(bench.raised());
    EXPECT_NE(bench.settings_text().find(R"("kind": "wine")"), std::string::npos) << bench.settings_text();
    bench.with_state([&](const state::LauncherState& s) {
        // The blank prefix and the spaces in " /sl " are stored untouched; trimming happens when
        // the choice is used.
        EXPECT_EQ(s.settings.mac_runner, (records::Choice{records::Kind::wine, "", wine.string(), "  ", true, " /sl "}));
        EXPECT_EQ(s.runner_slot->record(), RunnerRecord{DirectStart{}});
    });

    // Only the prefix differs from the first message, and that is enough to move the slot from a
    // direct start to Wine.
    EXPECT_EQ(bench.act(runner_message(wine.string(), "/pfx")), "null");
    bench.with_state([&](const state::LauncherState& s) {
        EXPECT_EQ(s.runner_slot->record(), RunnerRecord(WineRunner{wine, "/pfx"}));
        // The same " /sl " reaches the slot without its spaces.
        EXPECT_EQ(s.runner_slot->streamline_override(), fs::path("/sl"));
    });
}

class RunnerView : public ::testing::Test {
protected:
    view::testing_support::StateBench bench;
    // Members are initialised in the order they are declared, so bench has to stand before state,
    // which is loaded from it.
    state::LauncherState state = bench.load();
    view::ViewMemory memory;

    view::MacRunnerView build() { return view::build_view(state, memory).settings.mac_runner; }
    void TearDown() override { bench.finish(state); }
};

TEST_F(RunnerView, ShowsTheStoredChoiceAndItsProblem) {
    // With HOME unset, the user's own Applications folder cannot supply a CrossOver.
    const platform::EnvOverride no_home({{"HOME", std::nullopt}});
    state.settings.mac_runner = records::Choice{records::Kind::crossover, " Games ", "/w", "/p", true, "/sl"};
    view::MacRunnerView shown = build();
    EXPECT_EQ(shown.kind, "crossover");
    // The view shows the text as stored, spaces included, and also the Wine path and prefix that a
    // CrossOver choice does not use.
    EXPECT_EQ(shown.bottle, " Games ");
    EXPECT_EQ(shown.wine, "/w");
    EXPECT_EQ(shown.prefix, "/p");
    EXPECT_TRUE(shown.metalfx);
    EXPECT_EQ(shown.streamline_dir, "/sl");
    EXPECT_EQ(shown.problem, "CrossOver was not found in Applications.");
    EXPECT_FALSE(shown.crossover);

    kelvoranth::testing::TempDir dir;
    kv_test::write_text(dir.path() / "wine64", "");
    // HOME is still unset here, which does not matter to a Wine choice.
    state.settings.mac_runner =
        records::Choice{records::Kind::wine, "", (dir.path() / "wine64").string(), "/p", false, ""};
    shown = build();
    EXPECT_EQ(shown.kind, "wine");
    EXPECT_EQ(shown.problem, std::nullopt);
    // Building the view brought the record up to date.
    EXPECT_EQ(state.runner_slot->record(), RunnerRecord(WineRunner{dir.path() / "wine64", "/p"}));
}

}  // namespace
}  // namespace kelvoranth::other_system
