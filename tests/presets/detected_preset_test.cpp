// The play script a project ships, offered and applied through the actions:
// detected only under a play-script name, stored once per project.
#include <gtest/gtest.h>

#include <fstream>

#include "actions/dispatch/dispatch_bench.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

// Writes a script with a single literal entry into the project's scripts folder. The value goes in
// as QUASTEL_WHICH, so the stored switches show which file was applied.
void write_script(ActBench& bench, const char* file, const char* value) {
    const auto scripts =
        bench.with_state([](const state::LauncherState& s) { return s.workspace->repo_dir("Owner/Game") / "scripts"; });
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts / file, std::ios::binary) << "$set = @{\n  QUASTEL_WHICH = '" << value << "'\n}\n";
}

TEST(DetectedPreset, APlainPlayScriptIsNeverDetected) {
    ActBench bench;
    // The script itself is well formed, so the null below comes from its name and not from its
    // content.
    write_script(bench, "play.ps1", "plain");
    EXPECT_EQ(bench.act(R"({"type":"detected_preset","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"apply_preset","repo":"Owner/Game"})"), "ERROR: That preset is gone.");
}

TEST(DetectedPreset, TheBestPlayScriptIsAppliedAndStoredOnce) {
    ActBench bench;
    write_script(bench, "play.ps1", "plain");
    write_script(bench, "play-fast.ps1", "fast");
    // The bench answers with JSON text, which is why the name carries its own quotes.
    EXPECT_EQ(bench.act(R"({"type":"detected_preset","repo":"Owner/Game"})"), "\"play-fast\"");
    EXPECT_EQ(bench.act(R"({"type":"apply_preset","repo":"Owner/Game"})"), "\"play-fast\"");
    // Applying again gives the same answer, but it must not add a second preset; the size check
    // below holds that.
    EXPECT_EQ(bench.act(R"({"type":"apply_preset","repo":"Owner/Game"})"), "\"play-fast\"");
    // Stored for this project now, so it is no longer news.
    EXPECT_EQ(bench.act(R"({"type":"detected_preset","repo":"Owner/Game"})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        ASSERT_EQ(s.settings.launch_presets.size(), 1U);
        EXPECT_EQ(s.settings.launch_presets[0].repo_script, "play-fast");
        // The key is the project name in lower case, although the actions were sent Owner/Game.
        const auto& launch = s.settings.project_launch.at("owner/game");
        EXPECT_EQ(launch.switches, "QUASTEL_WHICH=fast");
        EXPECT_EQ(launch.selected_preset, "play-fast");
    });
}

}  // namespace
}  // namespace kelvoranth::actions
