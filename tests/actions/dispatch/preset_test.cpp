// Presets: export and import round trip, the size limits, saving, applying.
#include <gtest/gtest.h>

#include <fstream>

#include "actions/dispatch/dispatch_bench.h"
#include "launcher/presets/presets.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

std::string json_string(std::string_view text) {
    std::string out;
    json::append_escaped(out, text);
    return out;
}

TEST(Presets, ExportThenImportRoundTripsAndNamesStayDistinct) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"set_settings","patch":{"launch_args":"-fast","extra_env":"A=1"}})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"save_preset","repo":"Owner/Game","name":"  Fast ","include_switches":false})"),
              "\"Fast\"");
    EXPECT_EQ(bench.act(R"({"type":"save_preset","repo":"Owner/Game","name":"fast","include_switches":true})"),
              "\"fast (2)\"");
    EXPECT_EQ(bench.act(R"({"type":"preset_text","name":"Fast"})"),
              json_string("{\n  \"name\": \"Fast\",\n  \"args\": \"-fast\",\n  \"switches\": null,\n"
                          "  \"script_options\": null\n}"));
    const auto file = bench.bench().root() / "fast.json";
    EXPECT_EQ(bench.act(R"x({"type":"export_preset","name":"fast (2)","path":")x" + file.string() + "\"}"), "null");
    EXPECT_EQ(bench.act(R"({"type":"import_preset_file","repo":"Other/One","path":")" + file.string() + "\"}"),
              "\"fast (2) (2)\"");
    bench.with_state([](const state::LauncherState& s) {
        const auto& list = s.settings.launch_presets;
        ASSERT_EQ(list.size(), 3U);
        EXPECT_EQ(list[2].switches, "A=1");
        EXPECT_EQ(list[2].args, "-fast");
        EXPECT_EQ(list[2].projects, std::vector<std::string>{"other/one"});
        EXPECT_EQ(list[1].projects, std::vector<std::string>{"owner/game"});
    });
    EXPECT_EQ(bench.act(R"({"type":"export_preset","name":"FAST","path":"/tmp/x"})"), "ERROR: That preset is gone.");
}

TEST(Presets, TextLimitsAndReaderErrors) {
    // A name of one byte padded with spaces inside the args to an exact size.
    const auto text_of_size = [](std::size_t size) {
        const std::string head = "{\"name\":\"n\",\"args\":\"";
        return head + std::string(size - head.size() - 2, ' ') + "\"}";
    };
    EXPECT_TRUE(presets::preset_from_text(text_of_size(presets::max_preset_bytes)));
    EXPECT_EQ(presets::preset_from_text(text_of_size(presets::max_preset_bytes + 1)).error(), "Preset exceeds 128 KiB.");
    EXPECT_TRUE(presets::preset_from_text("\xEF\xBB\xBF\xEF\xBB\xBF{\"name\":\"n\",\"args\":\"\"}"));
    const auto trailing = presets::preset_from_text("{\"name\":\"n\",\"args\":\"\"} x");
    ASSERT_FALSE(trailing);
    EXPECT_TRUE(trailing.error().starts_with("Invalid preset JSON: ")) << trailing.error();
    EXPECT_NE(trailing.error().find(" at line 1 column "), std::string::npos) << trailing.error();

    records::LaunchPreset big{"n", std::string(presets::max_preset_bytes, 'a'), {}, {}, {}, {}};
    EXPECT_EQ(presets::preset_to_text(big).error(), "Preset exceeds 128 KiB.");
    EXPECT_EQ(presets::preset_to_text({"a\tb", "", {}, {}, {}, {}}).error(), "Enter a preset name on one line.");
    EXPECT_EQ(presets::preset_to_text({"a\xC2\x85", "", {}, {}, {}, {}}).error(), "Enter a preset name on one line.");
    EXPECT_EQ(presets::preset_to_text({"a", std::string("x\0y", 3), {}, {}, {}, {}}).error(),
              "Launch settings contain a null character.");
}

TEST(Presets, FileReadLimitsAndLaunchScripts) {
    testing_support::StateBench paths;
    const auto write = [&](const char* name, const std::string& bytes) {
        const auto file = paths.root() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    };
    const std::string exact = "{\"name\":\"n\",\"args\":\"" + std::string(presets::max_preset_bytes - 22, ' ') + "\"}";
    ASSERT_EQ(exact.size(), presets::max_preset_bytes);
    EXPECT_TRUE(presets::read_preset_or_script_file(write("exact.json", exact)));
    // One byte over, with the cut falling inside a two-byte character: the size wins.
    std::string over = std::string(presets::max_preset_bytes, 'a') + "\xC3\xA9";
    EXPECT_EQ(presets::read_preset_or_script_file(write("over.json", over)).error(), "Preset or script exceeds 128 KiB.");
    EXPECT_EQ(presets::read_preset_or_script_file(write("bad.json", "\xFF")).error(),
              "Could not read preset: stream did not contain valid UTF-8");
    EXPECT_EQ(presets::read_preset_or_script_file(write("Play-x.PS1", "$set = @{}")).error(),
              "Expected a $set or $settings PowerShell launch hashtable.");
    // A name that is only ".ps1" has no extension: it is preset JSON.
    EXPECT_TRUE(presets::read_preset_or_script_file(write(".ps1", "{\"name\":\"n\",\"args\":\"\"}")));
    EXPECT_TRUE(
        presets::read_preset_or_script_file(paths.root() / "none.json").error().starts_with("Could not open preset: "));
}

TEST(Presets, ApplyListsTheProjectOnceAndKeepsSwitchesWhenThePresetHasNone) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) {
        s.settings.custom.push_back(testing_support::project_of("Second/Game"));
        s.settings.launch_presets.push_back({"Plain", "-p", std::nullopt, std::nullopt, {"owner/game"}, std::nullopt});
        s.settings.project_launch["second/game"].switches = "S=1";
    });
    EXPECT_EQ(bench.act(R"({"type":"apply_preset","repo":"Second/Game","name":"Plain"})"), "\"Plain\"");
    EXPECT_EQ(bench.act(R"({"type":"apply_preset","repo":"Second/Game","name":"Plain"})"), "\"Plain\"");
    EXPECT_EQ(bench.act(R"({"type":"apply_preset","repo":"Second/Game"})"), "ERROR: That preset is gone.");
    bench.with_state([](const state::LauncherState& s) {
        const std::vector<std::string> want{"owner/game", "second/game"};
        EXPECT_EQ(s.settings.launch_presets[0].projects, want);
        const auto& launch = s.settings.project_launch.at("second/game");
        EXPECT_EQ(launch.args, "-p");
        EXPECT_EQ(launch.switches, "S=1");
        EXPECT_EQ(launch.selected_preset, "Plain");
        EXPECT_TRUE(launch.preset_choice_confirmed);
    });
    EXPECT_EQ(bench.act(R"({"type":"delete_preset","repo":"Second/Game","name":"plain"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"delete_preset","repo":"Second/Game","name":"Plain"})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        EXPECT_TRUE(s.settings.launch_presets.empty());
        EXPECT_FALSE(s.settings.project_launch.at("second/game").selected_preset);
    });
}

}  // namespace
}  // namespace kelvoranth::actions
