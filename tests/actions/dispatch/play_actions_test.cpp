// Play, the launch-preset question and the save question, sent as the page
// sends them; and the question's texts.
#include <gtest/gtest.h>

#include "actions/dispatch/dispatch_bench.h"
#include "actions/play_offer.h"
#include "install/game_files.h"

namespace kelvoranth::actions {
namespace {

using state::testing_support::write_file;
using testing_support::ActBench;

constexpr std::string_view standalone = "Owner/Game";  // gets a program of its own below
constexpr std::string_view runtime = "https://example.org/x/y.git";

records::LaunchPreset preset(std::string name, std::vector<std::string> projects, bool switches = false) {
    records::LaunchPreset p;
    p.name = std::move(name);
    p.args = "-" + p.name;
    if (switches) p.switches = "QUASTEL_X=1";
    p.projects = std::move(projects);
    return p;
}

settings::Saved saved_with(std::vector<records::LaunchPreset> presets) {
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    saved.launch_presets = std::move(presets);
    return saved;
}

// The bench lists "Owner/Game" and the link; the first becomes a game with
// its own program.
void make_standalone(ActBench& bench) {
    bench.with_state([](state::LauncherState& s) {
        for (auto& p : s.settings.custom)
            if (p.repo == standalone) p.archive_exe = *records::TextPath::from_text("bin/game.exe");
    });
}

std::string play(ActBench& bench, std::string_view repo) {
    return bench.act(R"({"type":"play","repo":")" + std::string(repo) + "\"}");
}

bool main_job_plays(ActBench& bench) {
    return bench.with_state([](const state::LauncherState& s) { return (*s.main_job->lock())->running; });
}

struct PlayCase {
    const char* name;
    std::string_view repo;
    std::vector<records::LaunchPreset> presets;
    std::string answer;
};

class PlayQuestion : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayQuestion, AsksOnlyWhenThereIsAChoice) {
    const PlayCase& c = GetParam();
    ActBench bench(saved_with(c.presets));
    make_standalone(bench);
    EXPECT_EQ(play(bench, c.repo), c.answer);
    EXPECT_EQ(main_job_plays(bench), c.answer == R"({"next":"started"})");
}

const std::string game_key = "owner/game";
const std::string link_key(runtime);
const std::string two_saved =
    R"({"choice":{"options":[{"detail":"A saved preset.","title":"Fast"},{"detail":"A saved preset.","title":"Pretty"}],)"
    R"("recommended":null},"next":"presets"})";

INSTANTIATE_TEST_SUITE_P(
    Table, PlayQuestion,
    ::testing::Values(
        PlayCase{"no_presets_starts", standalone, {}, R"({"next":"started"})"},
        PlayCase{"one_preset_starts", standalone, {preset("Fast", {game_key})}, R"({"next":"started"})"},
        PlayCase{"two_presets_ask", standalone, {preset("Fast", {game_key}), preset("Pretty", {game_key})}, two_saved},
        PlayCase{"switches_not_offered_to_own_program",
                 standalone,
                 {preset("Fast", {game_key}), preset("Pretty", {game_key}, true)},
                 R"({"next":"started"})"},
        PlayCase{"other_projects_presets_left_out",
                 standalone,
                 {preset("Fast", {game_key}), preset("Pretty", {"someone/else"})},
                 R"({"next":"started"})"},
        PlayCase{"runtime_build_asks_for_a_save", runtime, {}, R"({"next":"saves"})"},
        PlayCase{"runtime_build_offers_switches",
                 runtime,
                 {preset("Fast", {link_key}), preset("Pretty", {link_key}, true)},
                 two_saved},
        PlayCase{"unlisted", "nobody/else", {}, "ERROR: That project is no longer in the list."}),
    [](const ::testing::TestParamInfo<PlayCase>& row) { return std::string(row.param.name); });

TEST(PlayQuestion, ConfirmedChoiceStartsAtOnce) {
    ActBench bench(saved_with({preset("Fast", {game_key}), preset("Pretty", {game_key})}));
    make_standalone(bench);
    bench.with_state([](state::LauncherState& s) { s.settings.project_launch[game_key].preset_choice_confirmed = true; });
    EXPECT_EQ(play(bench, standalone), R"({"next":"started"})");
}

TEST(PlayQuestion, BusyWhileAnotherProjectBuilds) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"install","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(play(bench, runtime), "ERROR: Wait for the current job to finish.");
    EXPECT_EQ(bench.act(R"({"type":"confirm_preset","repo":"https://example.org/x/y.git","index":null})"),
              "ERROR: Wait for the current job to finish.");
}

struct ConfirmCase {
    const char* name;
    std::string index;  // JSON text
    std::optional<std::string> selected;
    std::string args;  // the entry's args afterwards, "" for none
};

class ConfirmPresetTable : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmPresetTable, AppliesTheChosenOneAndNeverAsksAgain) {
    const ConfirmCase& c = GetParam();
    ActBench bench(saved_with({preset("Fast", {game_key}), preset("Pretty", {game_key})}));
    make_standalone(bench);
    EXPECT_EQ(bench.act(R"({"type":"confirm_preset","repo":"Owner/Game","index":)" + c.index + "}"),
              R"({"next":"started"})");
    bench.with_state([&](const state::LauncherState& s) {
        const records::ProjectLaunch& entry = s.settings.project_launch.at(game_key);
        EXPECT_TRUE(entry.preset_choice_confirmed);
        EXPECT_EQ(entry.selected_preset, c.selected);
        EXPECT_EQ(entry.args.value_or(""), c.args);
        EXPECT_EQ(s.settings.launch_presets.size(), 2U) << "the chosen preset is the saved one";
    });
}

INSTANTIATE_TEST_SUITE_P(Table, ConfirmPresetTable,
                         ::testing::Values(ConfirmCase{"keep_current", "null", std::nullopt, ""},
                                           ConfirmCase{"second", "1", "Pretty", "-Pretty"},
                                           ConfirmCase{"one_past_the_end", "2", std::nullopt, ""}),
                         [](const ::testing::TestParamInfo<ConfirmCase>& row) { return std::string(row.param.name); });

TEST(StartWithSave, NeedsEveryGameFileOnAConnectedDrive) {
    ActBench bench;
    const std::string message = R"({"type":"start_with_save","repo":"https://example.org/x/y.git",)"
                                R"("choice":{"kind":"copy","path":"/saves/one"}})";
    EXPECT_EQ(bench.act(message), "ERROR: Choose the folder with your game files first.");
    bench.with_state([](state::LauncherState& s) { s.settings.game_dir = "/media/kv-nobody/UNPLUGGED/game"; });
    EXPECT_EQ(bench.act(message),
              "ERROR: The drive with your game files is not connected. Plug it in and press Play again.");

    const auto game = bench.bench().root() / "game";
    for (const std::string_view file : install::required_game_files) write_file(game / file, "x");
    bench.with_state([&](state::LauncherState& s) { s.settings.game_dir = game.string(); });
    EXPECT_EQ(bench.act(message), "null");
    EXPECT_TRUE(main_job_plays(bench));
}

TEST(PresetChoiceTexts, ScriptsAndSavedPresets) {
    PresetOffer offer;
    offer.recommended = 0;
    records::LaunchPreset play_script = preset("play-rt", {});
    play_script.repo_script = "play-rt";
    records::LaunchPreset other_play = preset("Play-Fast", {});
    other_play.repo_script = "Play-Fast";
    records::LaunchPreset standard = preset("launch", {});
    standard.repo_script = "launch";
    offer.presets = {play_script, other_play, standard, preset("Mine", {})};
    const PresetChoice choice = preset_choice(offer);
    EXPECT_EQ(choice.recommended, 0U);
    EXPECT_EQ(choice.options,
              (std::vector<PresetOption>{{"Detected custom script", "play-rt.ps1 \u00b7 Preselected for this build"},
                                         {"Detected custom script", "Play-Fast.ps1 \u00b7 Found in the project"},
                                         {"Standard repo launch", "launch.ps1 \u00b7 The repository's standard settings"},
                                         {"Mine", "A saved preset."}}));
    EXPECT_EQ(nth_offered_preset(3, offer)->name, "Mine");
    EXPECT_EQ(nth_offered_preset(4, offer), nullptr);
    EXPECT_EQ(nth_offered_preset(std::nullopt, offer), nullptr);
}

}  // namespace
}  // namespace kelvoranth::actions
