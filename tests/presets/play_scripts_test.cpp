// A project's play scripts as presets: which files count, their order, the
// scripts folder, and the preset a launch script file reads as.
#include "launcher/presets/play_scripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "launcher/presets/presets.h"
#include "support/temp_dir.h"

namespace kelvoranth::presets {
namespace {

namespace fs = std::filesystem;

// Creates the folders on the way, so a test can name a nested file at once. Binary mode keeps the
// bytes as given, which the size test below relies on.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The value ends up in the preset's switches, so a test can see which file a preset was read from.
std::string script_setting(std::string_view value) {
    return "$set = @{\n  QUASTEL_WHICH = '" + std::string(value) + "'\n}\n& .\\quastel.exe\n";
}

// Keeps the order of the list, since the order is what the tests compare.
std::vector<std::string> names_of(const std::vector<records::LaunchPreset>& presets) {
    std::vector<std::string> names;
    for (const auto& preset : presets) names.push_back(preset.name);
    return names;
}

// The scripts of a project named Quastel-3070, beside files that are not
// play scripts and one that cannot be read.
class Quastel3070 : public ::testing::Test {
protected:
    // Five scripts that count, then one file for each reason to be left out.
    void SetUp() override {
        for (const char* stem : {"play", "play-3070", "Play-Quastel-3070", "play-alt", "didizir-udo"})
            write(scripts() / (std::string(stem) + ".ps1"), script_setting(stem));
        // Nothing follows the hyphen, so this is neither plain play nor a named variant, though
        // its content would read well.
        write(scripts() / "play-.ps1", script_setting("bare"));
        write(scripts() / "play.txt", script_setting("text"));
        write(scripts() / "play-broken.ps1", "Write-Host 'no table'\n");
        // A folder with a script's name, and below it a link to a script that does count: neither
        // is listed.
        fs::create_directories(scripts() / "play-x.ps1");
        fs::create_symlink(scripts() / "play-alt.ps1", scripts() / "play-linked.ps1");
    }
    // Called by the test that needs it, so the fixture starts without a readme and both orders can
    // be checked on the same files.
    void name_didizir_in_readme() {
        write(clone_.path() / "README.md",
              "# Quastel 3070\n\ncargo build --release --bin quastel\n\npwsh ./scripts/didizir-udo.ps1\n");
    }
    [[nodiscard]] fs::path scripts() const { return clone_.path() / "scripts"; }

private:
    testing::TempDir clone_;
};

// The rank sorts first, and scripts of equal rank follow by name without regard to case, which
// puts play-3070 before Play-Quastel-3070. The ranks are then checked one by one, as the list
// alone would not show that those two share rank 1.
TEST_F(Quastel3070, TheReadmeScriptFirstThenTheProjectsOwnThenOthersThenPlainPlay) {
    name_didizir_in_readme();
    const auto presets = list_play_scripts(scripts(), "Quastel-3070");
    EXPECT_EQ(names_of(presets),
              (std::vector<std::string>{"didizir-udo", "play-3070", "Play-Quastel-3070", "play-alt", "play"}));
    // The stem serves as the preset's name and as its link back to the script, with its case kept.
    // The switches prove that each preset holds its own file's content.
    for (const auto& preset : presets) {
        EXPECT_EQ(preset.repo_script, preset.name);
        EXPECT_EQ(preset.switches, "QUASTEL_WHICH=" + preset.name);
        EXPECT_TRUE(preset.args.empty());
        EXPECT_TRUE(preset.projects.empty());
    }
    const std::optional<std::string> readme = "didizir-udo";
    // The two names passed last are the project's own script names in lower case; the file
    // Play-Quastel-3070.ps1 still matches them.
    const auto rank_of = [&](const char* file) {
        return play_script_rank(scripts() / file, readme, "play-quastel-3070", "play-3070").rank;
    };
    EXPECT_EQ(rank_of("didizir-udo.ps1"), 0);
    EXPECT_EQ(rank_of("play-3070.ps1"), 1);
    EXPECT_EQ(rank_of("Play-Quastel-3070.ps1"), 1);
    EXPECT_EQ(rank_of("play-alt.ps1"), 2);
    EXPECT_EQ(rank_of("play.ps1"), 3);
}

// Without the readme, didizir-udo loses its first place but stays in the list, sorted before
// play-alt. The project name is given in capitals here, and its own scripts still lead.
TEST_F(Quastel3070, WithoutTheReadmeTheOtherScriptsSortByKey) {
    EXPECT_EQ(names_of(list_play_scripts(scripts(), "QUASTEL-3070")),
              (std::vector<std::string>{"play-3070", "Play-Quastel-3070", "didizir-udo", "play-alt", "play"}));
}

TEST(PlayScripts, AMissingFolderGivesNone) {
    const testing::TempDir root;
    EXPECT_TRUE(list_play_scripts(root.path() / "scripts", "Game").empty());
}

// One clone is built up step by step, and each step is followed by the same question. The answer
// moves to the inner folder only when that folder has both a Cargo.toml and a scripts folder, so
// the order of the steps matters.
TEST(PlayScripts, TheScriptsFolderBesideTheCargoProject) {
    const testing::TempDir root;
    workspace::Workspace ws;
    // Must come before repo_dir, so that the clone path lies in the temporary folder.
    ws.set_data_dir_override(root.path().native());
    const fs::path clone = ws.repo_dir("owner/game");
    fs::create_directories(clone);
    EXPECT_EQ(project_scripts_dir(ws, "owner/game"), clone / "scripts");  // no Cargo project yet
    write(clone / "game" / "Cargo.toml", "[package]\nname = \"game\"\n");
    EXPECT_EQ(project_scripts_dir(ws, "owner/game"), clone / "scripts");  // its folder has no scripts
    fs::create_directories(clone / "game" / "scripts");
    EXPECT_EQ(project_scripts_dir(ws, "owner/game"), clone / "game" / "scripts");
}

// The extension is accepted in capitals and the stem keeps its case. The entries come out sorted
// although B stands first in the file.
TEST(ScriptFile, ReadsAsAPresetNamedAfterItsStem) {
    const testing::TempDir root;
    write(root.path() / "Play-Fast.PS1",
          "$settings = @{\nQUASTEL_B = '2'; QUASTEL_A = '1'\n}\nif ($hooks) { $settings.QUASTEL_GPU_ONLY = '1'; "
          "$settings.QUASTEL_KNOWN_WRITES = '1' }\n");
    const auto preset = read_preset_or_script_file(root.path() / "Play-Fast.PS1");
    ASSERT_TRUE(preset) << preset.error();
    EXPECT_EQ(*preset,
              (records::LaunchPreset{
                  "Play-Fast", "", "QUASTEL_A=1\nQUASTEL_B=2", records::Options{false, false, true}, {}, std::nullopt}));

    // The byte FF cannot occur in UTF-8, so this stem is no usable name and a fixed one takes its
    // place. The script is still read.
    write(root.path() / "\xFF.ps1", script_setting("x"));
    const auto unnamed = read_preset_or_script_file(root.path() / "\xFF.ps1");
    ASSERT_TRUE(unnamed) << unnamed.error();
    EXPECT_EQ(unnamed->name, "Launch script");

    // The reader's own refusal comes through unchanged.
    write(root.path() / "bad.ps1", "$set = @{\nQUASTEL_A = '1'\n");
    EXPECT_EQ(read_preset_or_script_file(root.path() / "bad.ps1").error(),
              "Could not find the end of the launch hashtable.");
}

TEST(ScriptFile, TheSizeLimitHoldsForScriptsToo) {
    const testing::TempDir root;
    const std::string script = script_setting("big");
    // The padding is a comment on a line of its own, so the content stays the same and just the
    // size grows. The 1 taken off is for the # sign.
    const std::string exact = script + "#" + std::string(max_preset_bytes - script.size() - 1, 'x');
    ASSERT_EQ(exact.size(), max_preset_bytes);
    write(root.path() / "exact.ps1", exact);
    EXPECT_TRUE(read_preset_or_script_file(root.path() / "exact.ps1"));
    // One byte more than the limit is refused, while the exact size above is still accepted.
    write(root.path() / "over.ps1", exact + "x");
    EXPECT_EQ(read_preset_or_script_file(root.path() / "over.ps1").error(), "Preset or script exceeds 128 KiB.");
}

}  // namespace
}  // namespace kelvoranth::presets
